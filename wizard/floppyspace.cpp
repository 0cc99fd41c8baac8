#include "floppyspace.h"

namespace tamrix {

std::optional<TBuildSpace> MeasureFloppySpace(const std::string&, const std::vector<TFloppyFileSize>&) {
    return std::nullopt;
}

}  // namespace tamrix
