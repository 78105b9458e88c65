// StringFormat: fills Cocoa-style format texts ("%@", "%d", "%u", "%s", "%%") with arguments.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tw {

using FormatArgument = std::variant<std::string, long long, double>;

// Each %@ or %s takes the next argument as text, %d %i %u %ld %lu the next as an integer, %f %g
// the next as a real; "%1$@" style positions are honoured. Missing arguments leave the
// specifier out; never throws.
std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments);

}  // namespace tw
