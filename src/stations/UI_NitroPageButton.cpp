/*
 * Explicitly instantiates the shared pack button's Initialize for nitro packs.
 */
#include "stations/UI_NitroPageButton.h"

#include "stations/ReservePackButton_impl.h"

template class ReservePackButton<NitroPageTraits>;
