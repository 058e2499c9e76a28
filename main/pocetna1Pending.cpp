// Handlers of the main window whose commands live in modules still to come.
// Each group moves into its own file when its module arrives.
#include "pocetna1.h"

// issue 12
void TPocetna::BitBtn10Click() {}
void TPocetna::BitBtn11Click() {}
void TPocetna::BitBtn12Click() {}
void TPocetna::CreateOrderEditor(int) {}

// issue 13 (ApplyGroupEdit and SetSelectedOrdersStatus are declared with their value type there)
void TPocetna::MenuItem2Click() {}
void TPocetna::MenuItem12Click() {}
void TPocetna::MenuItem3Click() {}
void TPocetna::MenuItem1Click() {}
void TPocetna::MenuItem4Click() {}
void TPocetna::MenuItem5Click() {}
void TPocetna::MenuItem20Click() {}
void TPocetna::MenuItem21Click() {}
void TPocetna::MenuItem17Click() {}
void TPocetna::MenuItem18Click() {}
void TPocetna::MenuItem19Click() {}
void TPocetna::MenuItem22Click() {}
void TPocetna::MenuItem24Click() {}
void TPocetna::MenuItem25Click() {}
void TPocetna::MenuItem30Click() {}
void TPocetna::MenuItem31Click() {}
void TPocetna::MenuItem26Click() {}
void TPocetna::MenuItem27Click() {}
void TPocetna::MenuItem44Click(int) {}
void TPocetna::ExportSelectedOrders(const std::string&, int) {}
void TPocetna::MenuItem7Click() {}
void TPocetna::BitBtn4Click() {}
void TPocetna::MenuItem16Click() {}
void TPocetna::MenuItem41Click() {}
void TPocetna::MenuItem42Click() {}
void TPocetna::MenuItem35Click() {}
void TPocetna::MenuItem36Click() {}
void TPocetna::MenuItem37Click() {}
void TPocetna::ExportEnvelopeAddresses() {}
