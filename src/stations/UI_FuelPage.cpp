/*
 * Explicitly instantiates the shared shop page's members for the fuel reserve.
 */
#include "stations/UI_FuelPage.h"

#include "stations/ReserveShopPage_impl.h"
#include "stations/UI_FuelPageButton.h"

template class ReserveShopPage<UI_FuelPage, FuelPageTraits>;
