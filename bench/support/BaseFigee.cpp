/*
 * Freezes a prepared database by disconnecting it and copying its file under a unique name in the
 * same directory; databases are then opened from that file, which the destructor deletes.
 */
#include "BaseFigee.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cstdio>
#include <cstdlib>

TBaseFigee::TBaseFigee(std::unique_ptr<TestDatabase> preparee)
{
    m_fichier = QFileInfo(preparee->Chemin()).absolutePath()
                + QStringLiteral("/figee-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128));
    // Disconnected before the copy, so that the file is not copied while this connection is using
    // it.
    preparee->Module().Deconnecte();
    if (!QFile::copy(preparee->Chemin(), m_fichier)) {
        std::fprintf(stderr, "cannot keep the prepared database %s\n", qPrintable(preparee->Chemin()));
        std::exit(2);
    }
    preparee.reset();
}

TBaseFigee::~TBaseFigee() { QFile::remove(m_fichier); }

std::unique_ptr<TestDatabase> TBaseFigee::Copie() const { return std::make_unique<TestDatabase>(m_fichier); }
