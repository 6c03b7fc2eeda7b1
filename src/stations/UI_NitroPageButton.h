#pragma once
// One pack on the nitro page: how many seconds it gives, its price in gems, its colour.
#include "stations/ReservePackButton.h"
#include "stations/UI_NitroPage.h"

class UI_NitroPageButton : public ReservePackButton<NitroPageTraits> {};
