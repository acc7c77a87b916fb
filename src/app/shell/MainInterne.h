#pragma once
// What the files of the main window share and nothing else needs.
#include "app/shell/DataRessources.h"

#include <QIcon>
#include <QString>

namespace MainInterne {
// An image of the list of that size (16, 32 or 48 pixels), or none before the
// image module exists.
inline QIcon icone(const QString &nom, int taille = 48)
{
    TDataRessources *r = TDataRessources::Instance();
    if (!r)
        return QIcon();
    const TImageList &liste = taille <= 16 ? r->PngImageList16 : taille <= 32 ? r->PngImageList32 : r->PngImageList48;
    return liste.Icon(nom);
}
} // namespace MainInterne
