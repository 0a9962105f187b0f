// Which files the after-conversion actions take from the rows.
#pragma once

#include "converter/worker/convert_item.h"

#include <string>
#include <vector>

namespace actions {

// A row whose item succeeded and whose output file exists right now.
bool IsConvertedRow(const converter::ConvertItem& item);

// The outputs of the converted rows among `items`, in their order.
std::vector<std::string> ConvertedOutputs(const std::vector<const converter::ConvertItem*>& items);
// The sources among `items` that exist right now (any status), in their order.
std::vector<std::string> ExistingSources(const std::vector<const converter::ConvertItem*>& items);

}  // namespace actions
