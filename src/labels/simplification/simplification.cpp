/*
 * Turns the detailed lines of a stored label into printable lines and, when a base name is given,
 * into the label's file in the work folder. Simplifie_etiquette drives it: it has the placeholders
 * filled, joins lines that continue each other, pads and appends values, wraps the joined text and
 * builds one printable line per piece. The file's text is then cut a second time, and the species
 * logos follow it. Shared program state takes part: the current factory gives the options and
 * maximums, noms_mineraux must be set before a mineral mix is simplified, and
 * formula::largeur_etiquette is recomputed during the run. Recoupe_fichier_llb applies the second
 * cut alone to an existing file.
 */
#include "labels/simplification/simplification.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <optional>

#include "factories/record/factory_record.h"
#include "formula/labels/stored_labels.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "labels/label_file/label_identity.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Ecrit_journal;
using foundation::Est_separateur;

const QString marque_nom = QStringLiteral("§NR");
const QString marque_code = QStringLiteral("§DESCR");

// The largest font size a printer takes, in points.
constexpr double taille_police_maximale = 1638;

// Gives an index, not a reference, so a caller can look up several lines first and change them
// afterwards. An index found before an erase or an insert is valid after it only for lines that
// stand earlier in the list.
std::optional<size_t> Premiere(const Lignes_detaillees& lignes, auto condition) {
    for (size_t i = 0; i < lignes.size(); ++i)
        if (condition(lignes[i])) return i;
    return std::nullopt;
}

void Identite_pour_tous(Lignes_detaillees& lignes, const QString& code, const QString& nom) {
    for (auto& l : lignes) {
        l.code_produit = code;
        l.nom_produit = nom;
    }
}

// One piece wrapped at `maximum` characters.
QStringList Coupe_morceau(const QString& morceau, int maximum) {
    QStringList lignes;
    QString courante;
    const qsizetype n = morceau.size();
    qsizetype i = 0;
    while (i < n) {
        // Each turn takes a word and the separators after it. Either may be empty (a piece can
        // begin with a separator), but never both, so the loop moves forward.
        const qsizetype debut_mot = i;
        while (i < n && !Coupe_mot(morceau, i)) ++i;
        const qsizetype debut_separateurs = i;
        while (i < n && Coupe_mot(morceau, i)) ++i;
        const QString mot = morceau.mid(debut_mot, debut_separateurs - debut_mot);
        const QString separateurs = morceau.mid(debut_separateurs, i - debut_separateurs);
        // Trailing blanks do not count against the maximum. At 8, "Orge " (5) plus "son" (3) plus
        // a final blank (0) fits, although the line kept is 9 characters long. A first word is
        // taken whatever its length.
        if (courante.isEmpty() || courante.size() + mot.size() + platform::RTrim(separateurs).size() <= maximum) {
            courante += mot + separateurs;
        } else {
            lignes << courante;
            courante = mot + separateurs;
        }
    }
    // Added even when empty, so an empty piece still gives one empty line and vertical spacing
    // survives.
    lignes << courante;
    return lignes;
}

// The font of the line being measured, as the printer would take it: a name or size it would
// refuse leaves the previous one.
struct Police_ligne {
    platform::Police police{QStringLiteral("Arial"), 8};

    void Applique(const Type_ligne_etiquette_detaillee& l, double echelle) {
        // The name and the size carry over from line to line when the new ones are unusable; the
        // four style flags are replaced each time. The lines must therefore be applied in label
        // order.
        if (!platform::Trim(l.police).isEmpty()) police.nom = l.police;
        police.gras = l.gras != 0;
        police.italique = l.italique != 0;
        police.barre = l.barre != 0;
        police.souligne = l.souligne != 0;
        // The scale acts on measuring only: 10 points at 0.5 is measured at 5, while the printable
        // line keeps the label's own size.
        const double taille = l.taille * echelle;
        if (taille > 0 && taille <= taille_police_maximale) police.taille = taille;
    }
    double Largeur(const QString& texte) const { return platform::Largeur_texte_police(police, texte); }
};

// The accumulated text with the line's value: padded with blanks towards the line's right end
// (unless the line keeps its blanks), then the value and its unit.
void Ajoute_valeur(QString& texte, const Type_ligne_etiquette_detaillee& l, int maximum, const Police_ligne& police) {
    const QString valeur = Texte_valeur(l.valeur, l.virgule, l.unite);
    if (l.supprime_blancs == 0) {
        texte = platform::RTrim(texte);
        const double limite = l.largeur - marge_droite_valeur;
        // Reads the growing text by reference, with one blank before the value. Each added blank
        // lengthens it, so the maximum number of characters ends the padding even if the width
        // limit is not reached. At 40, text before "16.5 %" (6) is padded to 33 characters at
        // most.
        auto mesure = [&] { return texte + QLatin1Char(' ') + valeur; };
        while (mesure().size() < maximum && police.Largeur(mesure()) < limite) texte += QLatin1Char(' ');
    }
    // Padded text already ends in a blank and gets no second one; unpadded text is kept apart from
    // its value here.
    if (!Est_separateur(texte.right(1))) texte += QLatin1Char(' ');
    texte += valeur;
}

// A label file of the work folder: replaced whichever of the folder's users wrote it before (a label
// corrected on another workstation of a shared folder), and readable by them all.
bool Ecrit_fichier(const QString& chemin, const QStringList& lignes) {
    return platform::Remplace_fichier_de_travail(chemin, platform::Octets_windows(lignes));
}

// A label file that could not be written (a full disk, a folder turned read-only): said with why.
void Message_non_ecrit(const QString& chemin) {
    platform::MsgBox_silencieux(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" n'a pas pu être écrit (") +
                                    platform::Erreur_ecriture() + QStringLiteral(") !"),
                                platform::Boutons::Ok, platform::Icone::Exclamation);
}

void Message_verrouille(const QString& chemin) {
    platform::MsgBox_silencieux(QStringLiteral("Le fichier ") + chemin +
                                    QStringLiteral(" est verrouillé, impossible de le remplacer par celui que vous "
                                                   "envoyez !"),
                                platform::Boutons::Ok, platform::Icone::Exclamation);
}

// Whether a file can be put at that path: its folder exists and takes files, and nothing that must
// be kept stands there.
bool Remplacable(const QString& chemin) {
    const QFileInfo dossier(QFileInfo(chemin).absolutePath());
    return dossier.isDir() && dossier.isWritable() && !platform::Fichier_protege(chemin);
}

}  // namespace

bool Coupe_mot(const QString& texte, qsizetype i) {
    // The index must lie inside the text. A point that is the last character ends its word, since
    // no digit follows it.
    const QChar c = texte.at(i);
    if (c == QLatin1Char('.')) {
        const bool chiffre =
            i + 1 < texte.size() && texte.at(i + 1) >= QLatin1Char('0') && texte.at(i + 1) <= QLatin1Char('9');
        return !chiffre;
    }
    return Est_separateur(QString(c));
}

QString Texte_valeur(double valeur, int virgule, const QString& unite) {
    QString masque = QStringLiteral("####0");
    // 16.5 with 2 decimals uses "####0.00" and gives "16.50". No more than 15 decimals are asked
    // for.
    if (virgule > 0) masque += QLatin1Char('.') + QString(std::min(virgule, 15), QLatin1Char('0'));
    return platform::Trim(platform::Format_nombre(valeur, masque)) + QLatin1Char(' ') + unite;
}

QStringList Coupe_texte(const QString& texte, int maximum) {
    // The pieces between carriage returns; a line feed right after one goes with it.
    QStringList morceaux;
    QString courant;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) != QLatin1Char('\r')) {
            courant += texte.at(i);
            continue;
        }
        morceaux << courant;
        courant.clear();
        // CR LF is one cut, not two. An LF alone stays in its piece through the wrapping and is
        // split afterwards: "A\r\nB\nC" gives the pieces "A" and "B\nC", then three lines when the
        // maximum is large enough.
        if (i + 1 < texte.size() && texte.at(i + 1) == QLatin1Char('\n')) ++i;
    }
    morceaux << courant;

    QStringList lignes;
    for (const QString& morceau : morceaux)
        for (const QString& ligne : Coupe_morceau(platform::Trim(morceau), std::max(maximum, 1)))
            lignes << ligne.split(QLatin1Char('\n'));
    return lignes;
}

void Remplace_marques_produit(Lignes_detaillees& lignes, int16_t& nb_lignes, const QString& code, const QString& nom,
                              const QString& codes_mineraux, int nb_mineraux) {
    const auto& usine = factories::usine;
    auto texte_egal = [](const QString& t) {
        return [t](const Type_ligne_etiquette_detaillee& l) { return l.texte == t; };
    };
    const auto ligne_nom = Premiere(lignes, texte_egal(marque_nom));
    // The four lines needed are looked up before anything is changed, so a label lacking one of
    // them leaves with its lines and its count untouched.
    if (usine.REMPLACE_PARAGRAPHES) {
        // The placeholders take the texts of the name and code sections, which then go.
        if (!ligne_nom) return;
        // The placeholder may itself belong to the name section; it is excluded so that it is not
        // taken as its own source.
        const auto section_nom = Premiere(lignes, [&](const Type_ligne_etiquette_detaillee& l) {
            return l.type_section == formula::section_nom_produit && l.texte != marque_nom;
        });
        if (!section_nom) return;
        const auto ligne_code = Premiere(lignes, texte_egal(marque_code));
        if (!ligne_code) return;
        const auto section_code = Premiere(lignes, [&](const Type_ligne_etiquette_detaillee& l) {
            return l.type_section == formula::section_code_produit && l.texte != marque_code;
        });
        if (!section_code) return;
        lignes[*ligne_nom].texte = lignes[*section_nom].texte;
        lignes[*ligne_nom].type_section = formula::section_nom_produit;
        lignes[*ligne_code].texte = lignes[*section_code].texte;
        lignes[*ligne_code].type_section = formula::section_code_produit;
        lignes.erase(lignes.begin() + ptrdiff_t(std::max(*section_nom, *section_code)));
        lignes.erase(lignes.begin() + ptrdiff_t(std::min(*section_nom, *section_code)));
    } else if (ligne_nom) {
        const auto ligne_code = Premiere(lignes, texte_egal(marque_code));
        if (!ligne_code) return;
        if (nb_mineraux > 0) {
            // A mineral mix: its name, then the line that says which feed and which minerals.
            const qsizetype plus = nom.indexOf(QLatin1Char('+'));
            // "Volaille+2%Calcium" gives the base "Volaille" and the rest "2%Calcium"; the code
            // line then reads "Volaille + 2%Calcium".
            const QString base = plus < 0 ? nom : nom.left(plus);
            const QString reste = plus < 0 ? QString() : nom.mid(plus + 1);
            QString melange = QStringLiteral("MELANGE ") + base;
            // value() gives an empty name when the list holds fewer names than nb_mineraux, where
            // a plain index would run past its end.
            for (int k = 0; k < nb_mineraux; ++k) melange += QStringLiteral(" + ") + noms_mineraux.value(k);
            lignes[*ligne_nom].texte = melange;
            Identite_pour_tous(lignes, code, nom);
            // The added line takes its font and layout from the line after the code line, or from
            // the code line itself when that is the last. It is a copy, made after the identity
            // was set on the lines, so it carries the code and name too.
            const size_t suivante = std::min(*ligne_code + 1, lignes.size() - 1);
            Type_ligne_etiquette_detaillee aliment = lignes[suivante];
            aliment.texte = QStringLiteral("Aliment : ") + code +
                            (nb_mineraux > 1 ? QStringLiteral(" - Minéraux : ") : QStringLiteral(" - Minéral : ")) +
                            codes_mineraux;
            lignes[*ligne_code].texte = base + QStringLiteral(" + ") + reste;
            lignes.insert(lignes.begin() + ptrdiff_t(*ligne_code + 1), aliment);
        } else if (!code.isEmpty() && usine.CALCUL_ETIQ_KELPO) {
            lignes[*ligne_code].texte = code;
            lignes[*ligne_nom].texte = nom;
            Identite_pour_tous(lignes, code, nom);
        } else {
            // Without minerals, and without a code the factory wants shown, neither placeholder
            // may reach the print, so both lines go, the later one first.
            lignes.erase(lignes.begin() + ptrdiff_t(std::max(*ligne_nom, *ligne_code)));
            lignes.erase(lignes.begin() + ptrdiff_t(std::min(*ligne_nom, *ligne_code)));
        }
    } else {
        if (const auto ligne_code = Premiere(lignes, texte_egal(marque_code))) lignes[*ligne_code].texte = nom;
        std::erase_if(lignes, [](const Type_ligne_etiquette_detaillee& l) {
            return l.texte.contains(QStringLiteral("§SALESORDER"));
        });
    }
    nb_lignes = int16_t(lignes.size());
}

int Simplifie_etiquette(Lignes_detaillees& lignes, int16_t& nb_lignes, Lignes_simplifiees& resultat,
                        const QString& nom_base, double echelle, const QString& code, const QString& nom,
                        const QString& codes_mineraux, int nb_mineraux) {
    if (nb_lignes <= 0) return 0;
    // A count above the lines really held adds no empty lines, and lines beyond the count are
    // dropped, so count and list agree from here on.
    lignes.resize(std::min(size_t(nb_lignes), lignes.size()));
    nb_lignes = int16_t(lignes.size());
    Remplace_marques_produit(lignes, nb_lignes, code, nom, codes_mineraux, nb_mineraux);
    // Counted after the placeholders are handled, which can add or delete lines. It may now be 0,
    // hence the tests before lignes[0] is read.
    const int nb = int(lignes.size());
    if (echelle == 0) echelle = 1;

    // Setup: the factory's maximum for the label's kind, and the file.
    const bool sac = nb > 0 && lignes[0].type_etiquette == QLatin1String("S");
    // Type "S" labels use entry 2 of the factory's maximums, the other types entry 1.
    int maximum = factories::usine.NB_MAX_CAR_ETIQ[sac ? 2 : 1];
    if (maximum <= 0) maximum = sans_limite_caracteres;
    QString chemin;
    if (!nom_base.isEmpty()) {
        chemin = Chemin_fichier_llb(foundation::REP_TEMP, nom_base, nb > 0 ? lignes[0].langue : QString());
        // Tested before `resultat` is cleared: on this refusal the caller's earlier lines are
        // still there.
        if (!Remplacable(chemin)) {
            Message_verrouille(chemin);
            return 0;
        }
    }
    Ecrit_journal(QStringLiteral("Simplification étiquette dans ") + chemin);
    formula::largeur_etiquette = 0;
    resultat.clear();

    QStringList fichier;
    Police_ligne police;
    QString texte;
    double taille = 0;
    for (int i = 0; i < nb; ++i) {
        Type_ligne_etiquette_detaillee& l = lignes[size_t(i)];
        Ecrit_journal(QStringLiteral("Envoi ligne ") + QString::number(i + 1) + QLatin1Char('/') + QString::number(nb));
        police.Applique(l, echelle);
        // A joined run prints at the size of its first line, but with the font name and style in
        // force at its last. A 10-point line continued by an 8-point bold one prints at 10, in
        // bold.
        if (i == 0 || l.meme_ligne == 0) taille = l.taille;
        // The mark sits on the continuing line, so the next line has to be examined to know
        // whether this text is finished.
        const bool continuee = i + 1 < nb && lignes[size_t(i) + 1].meme_ligne != 0;
        // Three or more trailing blanks become exactly three, in the detailed line itself.
        if (l.texte.endsWith(QLatin1String("   "))) l.texte = platform::RTrim(l.texte) + QStringLiteral("   ");
        texte += l.texte;
        // A value of 0 counts as no value: only the line's text is shown.
        if (l.valeur != 0) Ajoute_valeur(texte, l, maximum, police);
        texte += l.separateur + QLatin1Char(' ');
        if (continuee) continue;

        for (const QString& partie : Coupe_texte(texte, maximum)) {
            Type_ligne_etiquette_simplifiee s;
            s.numero_etiquette = l.numero_etiquette;
            s.nom_produit = nom.isEmpty() ? l.nom_produit : nom;
            // For a mineral mix the line's own code is used; Remplace_marques_produit has already
            // put `code` there when it filled the mix's placeholders.
            s.code_produit = code.isEmpty() || nb_mineraux > 0 ? l.code_produit : code;
            s.version_affichee = l.version_affichee;
            s.version_interne = l.version_formule;
            s.version_etiquette = l.version_etiquette;
            s.texte = partie;
            s.police = police.police.nom;
            s.taille = taille;
            s.barre = police.police.barre;
            s.gras = police.police.gras;
            s.souligne = police.police.souligne;
            s.italique = police.police.italique;
            s.marge = 0;
            // Rounded, then held within the range of int16_t before the conversion, which could
            // not represent a larger number.
            s.largeur = int16_t(std::clamp(std::nearbyint(l.largeur), -32768.0, 32767.0));
            // The test uses the rounded width, so 169.6 counts as 170. Only alignment 1 at that
            // width becomes 2; the other cases give 1.
            s.alignement = l.alignement == 1 && s.largeur == 170 ? 2 : 1;
            s.numero_formule = l.numero_formule;
            s.balise = l.balise;
            s.code_barre = l.code_barre;
            s.langue = l.langue;
            s.code_espece = l.code_espece;
            s.type_etiquette = l.type_etiquette;
            s.date_etiquette = l.date_etiquette;
            if (!chemin.isEmpty()) {
                fichier << Ligne_texte_llb(s);
                Ecrit_journal(QStringLiteral("Texte : ") + s.texte);
            }
            // Lines wider than 190 do not count towards the label's width: widths of 100, 170 and
            // 210 give 170.
            if (l.largeur <= 190) formula::largeur_etiquette = std::max(formula::largeur_etiquette, l.largeur);
            resultat.push_back(std::move(s));
        }
        texte.clear();
    }
    formula::largeur_etiquette = Largeur_finale_etiquette(formula::largeur_etiquette);

    int compte = int(resultat.size());
    if (!chemin.isEmpty()) {
        if (maximum != sans_limite_caracteres) {
            // The wrapping leaves a word longer than the maximum whole; this cut splits it. It
            // comes before the logos are added, so the count covers text lines only.
            fichier = Recoupe_lignes_llb(fichier, maximum);
            compte = int(fichier.size());
        }
        // A negative number of logos counts as 0, and one above the size of the list is held to
        // that size.
        const auto nb_logos = std::clamp<size_t>(size_t(std::max<int16_t>(factories::NB_LOGOS_ESPECE, 0)), 0,
                                                 factories::logos_espece.size());
        for (size_t k = 0; k < nb_logos; ++k) fichier << Ligne_logo_llb(factories::logos_espece[k]);
        if (!Ecrit_fichier(chemin, fichier)) {
            Message_non_ecrit(chemin);
            return 0;
        }
        // The file's name may have lost characters of the code, or hold a "_" of its own: the
        // sending stamps the label under the code it was written for (without the note, under
        // what its lines and its name say, journaled).
        static_cast<void>(Note_code_etiquette(chemin, nom_base));
    }
    Ecrit_journal(QStringLiteral("Etiquette simplifiée de ") + QString::number(compte) + QStringLiteral(" lignes"));
    return compte;
}

QStringList Recoupe_lignes_llb(const QStringList& lignes, int maximum) {
    // At least 1, so that each turn below removes a character and the loop ends.
    const qsizetype m = std::max(maximum, 1);
    QStringList resultat;
    for (const QString& ligne : lignes) {
        QStringList colonnes;
        foundation::Decoupe_chaine(ligne, colonnes);
        // One character over the maximum is allowed, which leaves room for the blank the wrapping
        // keeps at a line's end. Logo lines and lines without a fifth column pass unchanged.
        if (Est_ligne_logo(ligne) || colonnes.size() < 5 || colonnes[4].size() <= m + 1) {
            resultat << ligne;
            continue;
        }
        QString reste = colonnes[4];
        while (!reste.isEmpty()) {
            qsizetype longueur = reste.size();
            if (reste.size() > m + 1) {
                longueur = m;
                // Searches backwards for the last place to cut. At 10, "Farine de poisson" (17)
                // gives "Farine de " and "poisson". With no blank or comma found, the piece is cut
                // at the maximum.
                for (qsizetype k = m - 1; k >= 0; --k)
                    if (reste.at(k) == QLatin1Char(' ') || reste.at(k) == QLatin1Char(',')) {
                        longueur = k + 1;
                        break;
                    }
            }
            // Only the text column changes; the other columns are repeated on each piece, so every
            // piece is a complete line of the file.
            colonnes[4] = reste.left(longueur);
            reste.remove(0, longueur);
            resultat << colonnes.join(QLatin1Char('\t'));
        }
    }
    return resultat;
}

int Recoupe_fichier_llb(const QString& chemin, int maximum) {
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        platform::MsgBox_silencieux(
            QStringLiteral("Le fichier ") + chemin + QStringLiteral(" ne peut pas être lu, contrôlez cela !"),
            platform::Boutons::Ok, platform::Icone::Exclamation);
        return 0;
    }
    // The lines were read in full beforehand, so the same path can be replaced. Unlike the count
    // of Simplifie_etiquette, the number returned includes any logo lines.
    const QStringList recoupees = Recoupe_lignes_llb(*lignes, maximum);
    if (!Ecrit_fichier(chemin, recoupees)) {
        Message_non_ecrit(chemin);
        return 0;
    }
    return int(recoupees.size());
}

}  // namespace labels
