#pragma once

#include <QString>

// Writes the demo settings file DA2Zur.INI (code page 1251, section
// DBConnection) into the folder; throws std::runtime_error when it cannot.
void writeDemoSettings(const QString& folder);
