#pragma once
// FRM_choix_fichier: a file of the factory's drop folder chosen among those matching the factory's
// name pattern, for the production file editor and the change of a file's production days.
#include <QDialog>
#include <QString>

class QPushButton;

namespace foundation {
class Liste_lecteurs;
class Liste_dossiers;
class Liste_fichiers;
}  // namespace foundation

namespace production {

class FRM_choix_fichier : public QDialog {
    Q_OBJECT
public:
    // The lists open on the folder of `chemin` (a folder ending with its separator) and show the
    // files matching `motif`.
    FRM_choix_fichier(const QString& chemin, const QString& motif, QWidget* parent = nullptr);

    // The chosen file's full path; empty when the user gave up.
    QString Resultat() const { return resultat; }

    // "&Ouvrir" (and a double click on a file).
    void Ouvre();
    // "&Abandon".
    void Abandonne();

    foundation::Liste_lecteurs* DRV_fichier = nullptr;
    foundation::Liste_dossiers* DIR_fichier = nullptr;
    foundation::Liste_fichiers* FLB_fichier = nullptr;
    QPushButton* BUT_ouvrir = nullptr;
    QPushButton* BUT_abandon = nullptr;

private:
    QString resultat;
};

// Shows the chooser modally over `parent` on CHEMIN_RECUP_USINE with NOM_FICHIER_RECUP_USINE;
// the chosen path, empty when abandoned.
QString Choisit_fichier_recup(QWidget* parent);

}  // namespace production
