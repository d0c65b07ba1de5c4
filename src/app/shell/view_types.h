#pragma once

// Makes the app's C++ view pieces known to QML under `import Velmora`. Once per process.
void registerViewTypes();
