#include "system_fonts.h"

#include <fontconfig/fontconfig.h>

namespace SystemFonts {
void reload() {
    FcInitBringUptoDate();
}
} // namespace SystemFonts
