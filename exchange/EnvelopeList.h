#pragma once
// The .dat address list for the envelope program: one line per order,
// "name|address|postal code|place||0", UTF-8, CR LF after every line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/Sql.h"

namespace EnvelopeList {

// The first five bytes of the trimmed text as an optionally signed decimal
// number; 0 when they are no such number.
int32_t GetLeadingPostalCode(std::string_view text);
// The trimmed text without its leading postal code (and the blanks after it).
std::string StripPostalCode(std::string_view text);

// One line, with its CR LF, of a stored party text (payer or recipient);
// a control character or "|" inside its lines is written as a space.
std::string BuildEnvelopeLine(std::string_view partyText);

// The whole file for the orders listed in listOrderIds (the list's order):
// the query is given "select * from nalozi where ID in (...)" with those ids,
// opened, and closed again on every path. usePayer picks platilac, otherwise
// primalac. Ids the query does not find are passed over.
std::string BuildEnvelopeFile(db::Query& query, const std::vector<int64_t>& listOrderIds,
                              bool usePayer);

// Builds the file as above and writes it, replacing an existing file in one
// step once every line is built (std::runtime_error when it cannot be
// written; the old file is then kept). No ids: nothing happens.
void ExportEnvelopeAddresses(db::Query& query, const std::vector<int64_t>& listOrderIds,
                             bool usePayer, const std::string& fileName);

}  // namespace EnvelopeList
