#pragma once
// The text of a conversion's video filters: values quoted for a filter graph
// description, and the effects of a list joined into one chain.

#include <vector>

#include "platform/rtl/String.h"

// Value written as the value of a filter option inside a graph description:
// quoted for the filter's option parser and escaped again for the graph's,
// so any text or file name reaches the filter unchanged.
String FilterOptionValue(const String& value);

// The effects in list order, each applied to the output of the one before:
// plain chains are joined with ","; an effect whose text is a small graph
// reading "[in]" and writing "[out]" has those labels linked to its
// neighbours and its other labels made its own, so it may appear anywhere
// and more than once. Empty texts add nothing; no effect gives "".
String JoinVideoFilters(const std::vector<String>& texts);
