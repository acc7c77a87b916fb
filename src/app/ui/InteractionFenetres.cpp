/*
 * Answers the core's requests with modal windows, parented to the active window when there is one.
 * The calls that show a window return once the user has closed it, whereas Termine only queues the
 * end of the program and returns at once.
 */
#include "app/ui/InteractionFenetres.h"

#include "app/ui/DialogHelpers.h"

#include <QApplication>
#include <QMessageBox>

void TInteractionFenetres::Message(const QString &texte)
{
    QMessageBox boite(QMessageBox::NoIcon, QApplication::applicationDisplayName(), texte,
                      QMessageBox::Ok, QApplication::activeWindow());
    boite.exec();
}

void TInteractionFenetres::Erreur(const QString &texte)
{
    QMessageBox boite(QMessageBox::Critical, QApplication::applicationDisplayName(), texte,
                      QMessageBox::Ok, QApplication::activeWindow());
    boite.exec();
}

void TInteractionFenetres::Avertissement(const QString &texte)
{
    ShowWarning(texte);
}

QString TInteractionFenetres::Saisie(const QString &instruction, const QString &contenu,
                                     const QString &explication, const QString &pied,
                                     const QString &texteInitial)
{
    QString resultat;
    // The text comes back whichever button closed the dialog, so the caller cannot tell a
    // cancelled entry from a confirmed one; a blank text is the usual sign of no answer.
    InputDialog(instruction, contenu, explication, pied, texteInitial, resultat);
    return resultat;
}

void TInteractionFenetres::Termine()
{
    // quit() is lost when the loop is not running yet: queue it.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
