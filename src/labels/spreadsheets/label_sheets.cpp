/*
 * Reads a label from a workbook into simplified label lines, and words the messages for a workbook
 * that cannot be opened. Lit_etiquette_tableur drives the work: it opens the sheet, skips the rows
 * asked for, then picks one of two layouts from column 2 of the row it has reached. The .LLB
 * branch passes each row through Cellules_ligne and Lit_ligne_llb; the text branch takes the
 * product code and language from Code_langue_fichier_tableur. Both fill the caller's list, and the
 * label's width and two-sided flag are set in the formula namespace only once no row has been
 * refused.
 */
#include "labels/spreadsheets/label_sheets.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "foundation/services/processes.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/spreadsheet.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Ecrit_journal;
using platform::Classeur_tableur;

// Three empty rows in a row end a sheet of text rows.
constexpr int lignes_vides_fin = 3;
// The number of lines is returned as an int16_t, so reading stops at 32767: one line more would
// make the returned count negative.
constexpr size_t lignes_maximum = INT16_MAX;

void Message(const QString& texte) {
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// A cell's text as a label line holds it.
QString Cellule(const Classeur_tableur& classeur, int ligne, int colonne) {
    return Valeur_llb(classeur.Cellule(ligne, colonne));
}

// The row of the .LLB layout: its 24 cells.
QStringList Cellules_ligne(const Classeur_tableur& classeur, int ligne) {
    // Sheet columns count from 1 and this list from 0: cellules[2] is column 3, the product code.
    QStringList cellules;
    cellules.reserve(nb_colonnes_llb);
    for (int colonne = 1; colonne <= nb_colonnes_llb; ++colonne) cellules << Cellule(classeur, ligne, colonne);
    return cellules;
}

bool Style(const QString& cellule) { return platform::Val(cellule) == 1; }

// Either refusal gives up the whole sheet; they are kept apart because each has its own message.
enum class Lecture_rangee { Lue, Sans_code, Hors_limites };

// A row of the .LLB layout as a label line; refused when its product code is not a number or its
// size, margin or width is beyond the label file's bounds.
Lecture_rangee Lit_ligne_llb(QStringList cellules, double echelle, Type_ligne_etiquette_simplifiee& l) {
    if (!platform::CDbl(cellules[2])) return Lecture_rangee::Sans_code;
    // The displayed version reads 0 when it is no whole number of the 16-bit range.
    const auto version = platform::CDbl(cellules[3]);
    // The range is tested on the rounded value: 32767.4 is kept, while 32767.5 rounds to 32768 and
    // becomes 0, as does -32768. The list is taken by value so that this change stays local.
    if (!version || std::abs(std::nearbyint(*version)) > INT16_MAX) cellules[3] = QStringLiteral("0");
    // A refusal returns before the styles are set, so l is then incomplete and must not be used.
    if (Lit_colonnes_llb(cellules, echelle, l) == Lecture_ligne_llb::Hors_limites) return Lecture_rangee::Hors_limites;
    l.barre = Style(cellules[7]);
    l.gras = Style(cellules[8]);
    l.souligne = Style(cellules[9]);
    l.italique = Style(cellules[10]);
    l.numero_formule = cellules[14];
    l.date_etiquette = {};
    return Lecture_rangee::Lue;
}

}  // namespace

Code_langue_tableur Code_langue_fichier_tableur(const QString& chemin) {
    const QString nom = Valeur_llb(QFileInfo(chemin).fileName());
    // Drops four characters at each end without checking what they are: "ETIQ210001_NL.XLS" has
    // 17, so 9 are kept from position 4, "210001_NL". A name of 8 characters or fewer gives an
    // empty code and "FR".
    const QString milieu = nom.size() > 8 ? nom.mid(4, nom.size() - 8) : QString();
    const qsizetype souligne = milieu.indexOf(QLatin1Char('_'));
    if (souligne < 0) return {milieu, QStringLiteral("FR")};
    // Only the first "_" separates: "210001_NL_2" gives the language "NL_2".
    return {milieu.left(souligne), milieu.mid(souligne + 1)};
}

std::unique_ptr<Classeur_tableur> Ouvre_feuille_etiquette(const QString& chemin, Ouverture_feuille* etat) {
    return Classeur_tableur::Ouvre(chemin, foundation::Chemin_programme(platform::nom_lecteur_tableur), nb_colonnes_llb,
                                   etat);
}

QString Message_feuille_refusee(const QString& chemin, Ouverture_feuille ouverture) {
    const QString fichier = QStringLiteral("Le fichier ") + chemin;
    const QString non_lu = fichier + QStringLiteral(" n'a pas pu être lu : ");
    switch (ouverture) {
        case Ouverture_feuille::Interrompue:
            return non_lu +
                   QStringLiteral(
                       "sa lecture s'est interrompue, c'est sans doute un classeur endommagé, contrôlez cela !");
        case Ouverture_feuille::Delai_depasse:
            // The limit is rounded up to whole seconds: 1500 ms shows as 2 s, and a limit under
            // one second never shows as 0.
            return non_lu + QStringLiteral("sa lecture a dépassé le temps permis (") +
                   QString::number((platform::delai_lecture_tableur_ms + 999) / 1000) +
                   QStringLiteral(" s), c'est sans doute un classeur endommagé, contrôlez cela !");
        case Ouverture_feuille::Trop_volumineux:
            return non_lu + QStringLiteral("ses cellules dépassent ce qu'une feuille d'étiquette peut tenir (") +
                   QString::number(Classeur_tableur::taille_maximale_reponse / (1024 * 1024)) +
                   QStringLiteral(" Mo de texte, ") +
                   QString::number(Classeur_tableur::memoire_maximale_lecture / (1024 * 1024)) +
                   QStringLiteral(
                       " Mo de mémoire pour le lire), c'est sans doute un classeur endommagé, contrôlez "
                       "cela !");
        case Ouverture_feuille::Sans_lecteur:
            return non_lu + QStringLiteral("le programme de lecture des classeurs ") +
                   foundation::Chemin_programme(platform::nom_lecteur_tableur) +
                   QStringLiteral(
                       " est introuvable ou ne peut pas être lancé ; il doit se trouver à côté de "
                       "Pirandel.");
        default: return fichier + QStringLiteral(" n'est pas un classeur lisible, contrôlez cela !");
    }
}

int16_t Lit_etiquette_tableur(const QString& chemin, Lignes_simplifiees& lignes, int a_sauter, double echelle) {
    if (!Commence_lecture_etiquette(chemin, lignes)) return 0;
    Ouverture_feuille ouverture = Ouverture_feuille::Illisible;
    const auto classeur = Ouvre_feuille_etiquette(chemin, &ouverture);
    if (!classeur) {
        Message(Message_feuille_refusee(chemin, ouverture));
        return 0;
    }
    // A scale of 0 would otherwise bring the text rows' font size down to 0.
    const double facteur = echelle == 0 ? 1 : echelle;
    const int derniere = classeur->Nb_lignes();
    // With a_sauter at 3, reading starts at row 3 if rows 1 and 2 have something in column 1; an
    // empty cell there stops the skipping earlier. 0 and 1 both start at row 1.
    int ligne = 1;
    while (ligne < a_sauter && !classeur->Cellule(ligne, 1).isEmpty()) ++ligne;

    double largeur = 0;
    if (!classeur->Cellule(ligne, 2).isEmpty()) {
        QString code_produit;
        // If column 1 of the starting row is empty, nothing is read and the result is 0 without a
        // message.
        for (; ligne <= derniere && lignes.size() < lignes_maximum && !classeur->Cellule(ligne, 1).isEmpty(); ++ligne) {
            const QStringList cellules = Cellules_ligne(*classeur, ligne);
            // The first row sets the product code and later rows are compared with it as text,
            // before they are checked. A later row with a missing or different code therefore ends
            // the label quietly, and Sans_code can only arise on the first row; Hors_limites can
            // arise on any row read.
            if (lignes.empty())
                code_produit = cellules[2];
            else if (cellules[2] != code_produit)
                break;
            Type_ligne_etiquette_simplifiee l;
            const Lecture_rangee lecture = Lit_ligne_llb(cellules, echelle, l);
            if (lecture != Lecture_rangee::Lue) {
                // Lines kept from earlier rows are dropped too, so that the list agrees with the 0
                // returned.
                Vide_etiquette_lue(lignes);
                Message(lecture == Lecture_rangee::Sans_code
                            ? QStringLiteral("Il manque le code produit dans l'étiquette !")
                            : QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est mal formé : sa ligne ") +
                                  QString::number(ligne) +
                                  QStringLiteral(" a une taille de police, une marge ou une largeur hors limites. "
                                                 "Il n'est pas lu."));
                return 0;
            }
            // The width must be taken before l is moved into the list.
            largeur = Largeur_avec_ligne(largeur, l);
            lignes.push_back(std::move(l));
        }
    } else {
        const Code_langue_tableur code_langue = Code_langue_fichier_tableur(chemin);
        // The name comes from A1 even when reading starts further down. When it starts at row 1,
        // A1 is also the first line of text.
        const QString nom_produit = Cellule(*classeur, 1, 1);
        const auto Ligne_texte = [&](const QString& texte) {
            Type_ligne_etiquette_simplifiee l;
            l.nom_produit = nom_produit;
            l.code_produit = code_langue.code;
            l.texte = texte;
            l.police = police_tableur;
            l.taille = taille_police_tableur * facteur;
            l.largeur = largeur_ligne_tableur;
            l.langue = code_langue.langue;
            l.type_etiquette = QStringLiteral(" ");
            return l;
        };
        int vides = 0;
        // Empty rows are only counted here and become lines once a text follows. Text in row 1,
        // nothing in rows 2 and 3 and text in row 4 give four lines; three empty rows after a text
        // end the reading and add none.
        for (; ligne <= derniere && vides < lignes_vides_fin && lignes.size() < lignes_maximum; ++ligne) {
            const QString texte = Cellule(*classeur, ligne, 1);
            if (texte.isEmpty()) {
                ++vides;
                continue;
            }
            // The empty rows before this text are empty lines of the label.
            for (; vides > 0 && lignes.size() < lignes_maximum - 1; --vides) lignes.push_back(Ligne_texte({}));
            // The loop above can stop at the line limit with rows still counted. Its limit is one
            // lower so that this text still fits.
            vides = 0;
            lignes.push_back(Ligne_texte(texte));
        }
        largeur = largeur_etiquette_tableur;
    }
    // The flag is only ever raised here, never lowered.
    for (const auto& l : lignes)
        if (l.texte.contains(formula::marque_recto_verso)) formula::etiquette_recto_verso = true;
    formula::largeur_etiquette = Largeur_finale_etiquette(largeur);
    const auto nb = int16_t(lignes.size());
    Ecrit_journal(QStringLiteral("Nb lignes lues : ") + QString::number(nb));
    return nb;
}

}  // namespace labels
