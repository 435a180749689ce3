/*
 * Splits paths at their "/" and fills the drive, folder and file lists from the disk through QDir.
 * The lists do not know one another: Change_lecteur and Change announce a move, and the window
 * hands the new path to the next list. The folder list changes its path in Fixe_chemin alone,
 * which double clicks and Enter reach through Ouvre.
 */
#include "foundation/widgets/file_lists.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>

namespace foundation {

namespace {
const QString remonter = QStringLiteral("..");
}

QString Lecteur_du_chemin(const QString& chemin) {
    QString lecteur = QStringLiteral("/");
    for (const QFileInfo& racine : QDir::drives()) {
        const QString r = racine.absoluteFilePath();
        // The match ignores case and the longest root wins: with "C:/" among the drives,
        // "c:/data/a.bmp" gives "C:/", as the machine spells it.
        if (chemin.startsWith(r, Qt::CaseInsensitive) && r.size() > lecteur.size()) lecteur = r;
    }
    return lecteur;
}

QString Dossier_du_chemin(const QString& chemin) {
    const int barre = chemin.lastIndexOf(QLatin1Char('/'));
    if (barre < 0) return {};
    return barre == 0 ? QStringLiteral("/") : chemin.left(barre);
}

// Without a "/", lastIndexOf gives -1 and mid(0) keeps the whole text.
QString Nom_du_chemin(const QString& chemin) { return chemin.mid(chemin.lastIndexOf(QLatin1Char('/')) + 1); }

Liste_lecteurs::Liste_lecteurs(QWidget* parent, const QString& nom) : QComboBox(parent) {
    setObjectName(nom);
    for (const QFileInfo& racine : QDir::drives()) addItem(racine.absoluteFilePath());
    connect(this, &QComboBox::textActivated, this, [this](const QString& t) { Q_EMIT Change_lecteur(t); });
}

bool Liste_lecteurs::Fixe_lecteur(const QString& lecteur) {
    const int i = findText(lecteur, Qt::MatchFixedString);
    if (i < 0) return false;
    setCurrentIndex(i);
    // setCurrentIndex does not raise textActivated, which answers to the user's choice alone, so
    // the signal is sent here, with the root as listed.
    Q_EMIT Change_lecteur(currentText());
    return true;
}

Liste_dossiers::Liste_dossiers(QWidget* parent, const QString& nom) : QListWidget(parent) {
    setObjectName(nom);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* e) { Ouvre(e); });
}

bool Liste_dossiers::Fixe_chemin(const QString& dossier) {
    const QFileInfo info(dossier);
    if (dossier.isEmpty() || !info.isDir()) return false;
    // cleanPath folds the ".." that Ouvre appends: "/a/b/.." becomes "/a".
    chemin = QDir::cleanPath(info.absoluteFilePath());
    clear();
    if (!QDir(chemin).isRoot()) addItem(remonter);
    addItems(QDir(chemin).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    Q_EMIT Change();
    return true;
}

void Liste_dossiers::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
        Ouvre(currentItem());
        return;
    }
    QListWidget::keyPressEvent(e);
}

void Liste_dossiers::Ouvre(QListWidgetItem* entree) {
    if (!entree) return;
    // The text is copied before Fixe_chemin clears the list, which deletes the entry.
    const QString cible =
        entree->text() == remonter ? QDir(chemin).filePath(remonter) : QDir(chemin).filePath(entree->text());
    Fixe_chemin(cible);
}

Liste_fichiers::Liste_fichiers(QWidget* parent, const QString& nom, const QString& motifs_)
    : QListWidget(parent), motifs(motifs_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    setObjectName(nom);
}

void Liste_fichiers::Fixe_chemin(const QString& dossier) {
    chemin = dossier;
    clear();
    // Name filters match without regard to case (no QDir::CaseSensitive): "*.bmp" takes "PORC.BMP".
    addItems(QDir(dossier).entryList(motifs, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

bool Liste_fichiers::Choisit(const QString& nom) {
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().compare(nom, Qt::CaseInsensitive) == 0) {
            setCurrentRow(i);
            return true;
        }
    // The earlier choice stays when no name matches.
    return false;
}

QString Liste_fichiers::Nom_choisi() const {
    const QListWidgetItem* e = currentItem();
    // The current entry can be unselected, so being current is not enough.
    return e && e->isSelected() ? e->text() : QString();
}

}  // namespace foundation
