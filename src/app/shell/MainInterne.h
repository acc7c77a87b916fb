#pragma once
// What the files of the main window share and nothing else needs.
#include "app/shell/DataRessources.h"

#include <QIcon>
#include <QString>

namespace MainInterne {
// An image of the 48-pixel list, or none before the image module exists.
inline QIcon icone(const QString &nom)
{
    TDataRessources *r = TDataRessources::Instance();
    return r ? r->PngImageList48.Icon(nom) : QIcon();
}
} // namespace MainInterne
