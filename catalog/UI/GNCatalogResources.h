#pragma once

#include <QIcon>
#include <QString>

// The images the catalog's windows find by name ("GN_Icon_Start",
// "GN_Icon_Stop", ...), carried in the program.
namespace GNCatalogResources {

// Makes the carried resources reachable; safe to call more than once.
void initialize();
// The image of that base name; a null icon when the program has none.
QIcon imageNamed(const QString &name);

} // namespace GNCatalogResources
