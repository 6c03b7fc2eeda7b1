/*
 * Explicitly instantiates the shared shop page's members for the nitro reserve.
 */
#include "stations/UI_NitroPage.h"

#include "stations/ReserveShopPage_impl.h"
#include "stations/UI_NitroPageButton.h"

template class ReserveShopPage<UI_NitroPage, NitroPageTraits>;
