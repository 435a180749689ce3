#pragma once
// The three lists of a file chooser placed in a window (a drive list, a folder list and a file
// list, each a control of its own with its control name), for the windows that let the user pick
// a file among those of a folder without leaving the window.
//
//   DRV_x->Fixe_lecteur(...)  -> moves DIR_x (Change_lecteur)
//   DIR_x: the folder and its subfolders; a double click or Enter opens one (".." goes up)
//   FLB_x: the files of DIR_x's folder that match the patterns, the chosen one Nom_choisi()
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace foundation {

// The drive (file-system root) a path lies on: the longest root of the machine it starts with,
// "/" on a system with one root.
QString Lecteur_du_chemin(const QString& chemin);
// The folder of a path, without its final separator: the text before its last "/", the root when
// there is nothing before it; "" for a text without a separator.
QString Dossier_du_chemin(const QString& chemin);
// The file name of a path: the text after its last "/".
QString Nom_du_chemin(const QString& chemin);

// The roots of the machine; choosing one says Change_lecteur.
class Liste_lecteurs : public QComboBox {
    Q_OBJECT
public:
    Liste_lecteurs(QWidget* parent, const QString& nom);
    QString Lecteur() const { return currentText(); }
    // Selects the root `lecteur`; false (and nothing changes) when it is not one.
    bool Fixe_lecteur(const QString& lecteur);
Q_SIGNALS:
    void Change_lecteur(const QString& lecteur);
};

// A folder with its subfolders listed below "..". Double click or Enter on an entry opens it.
class Liste_dossiers : public QListWidget {
    Q_OBJECT
public:
    Liste_dossiers(QWidget* parent, const QString& nom);
    QString Chemin() const { return chemin; }
    // Shows `dossier`; false (and the list stays where it was) when it is not a folder.
    bool Fixe_chemin(const QString& dossier);
Q_SIGNALS:
    void Change();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Ouvre(QListWidgetItem* entree);
    QString chemin;
};

// The files of a folder whose names match one of the patterns ("*.bmp;*.jpg", any case), sorted.
class Liste_fichiers : public QListWidget {
    Q_OBJECT
public:
    Liste_fichiers(QWidget* parent, const QString& nom, const QString& motifs);
    QString Chemin() const { return chemin; }
    void Fixe_chemin(const QString& dossier);
    // Selects the file named `nom` (any case); false when there is none.
    bool Choisit(const QString& nom);
    // The selected file's name, "" with none.
    QString Nom_choisi() const;

private:
    QString chemin;
    QStringList motifs;
};

}  // namespace foundation
