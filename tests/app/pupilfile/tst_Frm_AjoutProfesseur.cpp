// The add-teacher dialog: "Valider" with a blank name warns and stays open;
// otherwise the two texts are kept as typed.
#include "app/ui/DialogHelpers.h"
#include "app/pupilfile/Frm_AjoutProfesseur.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// Clicks "Valider" once per data row while a callback answers the task dialogs in place of a user.
// The callback also records each warning's text, so one accepte flag settles the expected
// warnings, result and visibility.
class TestFrmAjoutProfesseur : public QObject
{
    Q_OBJECT
private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("accepte");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("name with blanks") << " Marchal " << true;
    }

    void validation()
    {
        QFETCH(QString, nom);
        QFETCH(bool, accepte);
        QStringList avertissements;
        DialogHelpers::FixeAutomate([&](TTaskDialog &d) {
            avertissements << d.Instruction() + QLatin1Char('|') + d.Content();
            d.ClickButton(kPremierBouton);
        });
        TFrmAjoutProfesseur d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Ajout d'un professeur"));
        QCOMPARE(d.btnOk->text(), QStringLiteral("Valider"));
        d.show();
        d.edNom->setText(nom);
        d.edPrenom->setText(QStringLiteral(" Luc"));
        d.btnOk->click();
        // Replaces the callback, which captures this function's locals by reference, before the
        // checks: a failing QCOMPARE returns at once and would skip a later reset.
        DialogHelpers::FixeAutomate({});
        QCOMPARE(d.isVisible(), !accepte);
        // Rejected is also 0, so only the visibility check above tells a refused click from a
        // cancelled dialog.
        QCOMPARE(d.result(), accepte ? int(QDialog::Accepted) : 0);
        QCOMPARE(avertissements, accepte ? QStringList() : QStringList{QStringLiteral("Attention|Un nom est obligatoire")});
        if (accepte) {
            QCOMPARE(d.Nom(), nom);
            QCOMPARE(d.Prenom(), QStringLiteral(" Luc"));
        }
    }
};

QTEST_MAIN(TestFrmAjoutProfesseur)
#include "tst_Frm_AjoutProfesseur.moc"
