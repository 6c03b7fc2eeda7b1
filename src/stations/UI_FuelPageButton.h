#pragma once
// One pack on the fuel page: what it gives, its price in gems, its colour.
#include "stations/ReservePackButton.h"
#include "stations/UI_FuelPage.h"

class UI_FuelPageButton : public ReservePackButton<FuelPageTraits> {};
