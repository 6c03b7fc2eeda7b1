/*
 * Hands the fixed notice to the shared message box, when one exists.
 */
#include "menus/ComingSoon.h"

#include <string>

#include "core/MessageBox.h"

namespace Menu {

void ShowComingSoon() {
    if (MessageBox* box = MessageBox::Instance()) box->ShowMessage(std::string(kComingSoonText), "");
}

}  // namespace Menu
