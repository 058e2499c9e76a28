// Handlers of the main window whose commands live in modules still to come.
// Each group moves into its own file when its module arrives.
#include "pocetna1.h"

// issue 12
void TPocetna::BitBtn10Click() {}
void TPocetna::BitBtn11Click() {}
void TPocetna::BitBtn12Click() {}
void TPocetna::CreateOrderEditor(int) {}

// issue 14 (ReportGetValue, ReportBeginBand and ReportEndBand are declared with the report types there)
void TPocetna::BitBtn13Click() {}
void TPocetna::MenuItem14Click() {}
void TPocetna::PrintSelectedOrders(int) {}
void TPocetna::PrintTextLines(const std::vector<std::string>&) {}

// issue 15
void TPocetna::BitBtn1Click() {}
void TPocetna::BitBtn2Click() {}
void TPocetna::BitBtn3Click() {}
void TPocetna::BitBtn7Click() {}
void TPocetna::BitBtn8Click() {}
void TPocetna::BitBtn9Click() {}
void TPocetna::MenuItem13Click() {}
void TPocetna::MenuItem28Click() {}
void TPocetna::CopySelectedOrdersToPreparation() {}
void TPocetna::MenuItem40Click() {}
void TPocetna::MenuItem34Click() {}
void TPocetna::MenuItem38Click() {}
void TPocetna::MenuItem39Click() {}
void TPocetna::SaveSelectedOrdersToTemplate(int, const std::string&) {}
void TPocetna::BitBtn14Click() {}
