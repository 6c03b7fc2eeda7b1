/*
 * Explicitly instantiates the shared pack button's Initialize for fuel packs.
 */
#include "stations/UI_FuelPageButton.h"

#include "stations/ReservePackButton_impl.h"

template class ReservePackButton<FuelPageTraits>;
