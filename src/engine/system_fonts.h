#pragma once

// The fonts installed on the machine.
namespace SystemFonts {
// Makes fonts installed or removed since start known to the views.
void reload();
} // namespace SystemFonts
