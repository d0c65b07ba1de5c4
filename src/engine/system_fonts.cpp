#include "system_fonts.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <qpa/qplatformfontdatabase.h>
#else
#include <fontconfig/fontconfig.h>
#endif

namespace SystemFonts {
void reload() {
#if defined(Q_OS_WIN)
    // Windows tells the host about installed or removed fonts; Qt lists them again from the
    // system.
    QPlatformFontDatabase::repopulateFontDatabase();
#else
    FcInitBringUptoDate();
#endif
}
} // namespace SystemFonts
