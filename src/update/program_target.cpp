// The platform's program target.
#include "update/program_target.hpp"

#include "platform/program_image.hpp"

namespace kalv {

// Copies the platform's asset names into owned strings and adds its functions for recognising a
// runnable file and making it startable.
ProgramTarget platform_program_target() {
    const platform::ProgramAsset asset = platform::program_asset();
    return ProgramTarget{std::string(asset.manifest_member), std::string(asset.file_name),
                         std::string(asset.system_name), platform::runs_here, platform::make_runnable};
}

}  // namespace kalv
