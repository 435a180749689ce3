/*
 * Turns labels into the TAB-separated lines of a label file and back, and rewrites such files in
 * place. Writing goes one way, from a record through a cleaning of its texts to a joined line;
 * reading splits a line, checks its numbers and only then fills the record. The whole-file reader
 * drives this line by line and also fills shared program state: the logo list and its count, the
 * label's width and the two-sided flag. That state is reset before the content is read, and
 * emptied again when a text line is refused. Where a rewrite replaces a label file, the note kept
 * on it is fetched beforehand and stored again afterwards.
 */
#include "labels/label_file/label_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "labels/label_file/label_identity.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace labels {
namespace {

using foundation::Ecrit_journal;

// The shortest decimal text that reads back as the same number ("8", "10.5").
QString Nombre_court(double valeur) { return QString::number(valeur, 'g', QLocale::FloatingPointShortest); }

QString Booleen(bool valeur) { return valeur ? QStringLiteral("1") : QStringLiteral("0"); }

// A whole number of the type's range: the number rounded (half to even), held at the range's ends.
template <typename Entier>
Entier Entier_borne(double valeur) {
    // NaN passes through std::clamp unchanged and converting it to an integer is undefined, so it
    // becomes 0 here.
    if (std::isnan(valeur)) return 0;
    // With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double arrondi = std::nearbyint(valeur);
    // The clamp comes before the conversion because a double outside the integer's range has no
    // defined conversion; for a 16-bit type, 40000 gives 32767.
    return Entier(
        std::clamp(arrondi, double(std::numeric_limits<Entier>::min()), double(std::numeric_limits<Entier>::max())));
}

QStringList Colonnes(const QString& ligne) {
    QStringList colonnes;
    foundation::Decoupe_chaine(ligne, colonnes);
    return colonnes;
}

// The text of a line (its fifth column; empty when it has none).
QString Texte_ligne(const QString& ligne) {
    // Lines shorter than five columns are accepted, since the composition search calls this on
    // lines nobody has checked yet.
    const QStringList c = Colonnes(ligne);
    return c.size() >= 5 ? c[4] : QString();
}


void Message(const QString& texte) {
    platform::MsgBox_silencieux(texte, platform::Boutons::Ok, platform::Icone::Exclamation);
}

// Whether the file lies in the work folder, where the label sending puts the copies it sends.
bool Dans_dossier_travail(const QString& chemin) {
    // An empty path makes QDir stand for the current directory, so without this test any file
    // there would count as a work copy, which the reader may delete when it is malformed.
    if (foundation::REP_TEMP.isEmpty()) return false;
    const QString travail = QDir(foundation::REP_TEMP).canonicalPath();
    // Canonical paths resolve links and "..", so two spellings of one folder compare equal. They
    // are empty for a folder that does not exist, hence the test that keeps two missing folders
    // from matching.
    return !travail.isEmpty() && QFileInfo(chemin).absoluteDir().canonicalPath() == travail;
}

}  // namespace

// The order of the list is the file format: Lit_colonnes_llb finds each value by its index, so an
// entry added or moved here must be matched there. Free texts go through Valeur_llb, which keeps a
// stray TAB from shifting the columns after it. A tag "*" is written empty and therefore comes
// back empty, not as "*".
QString Ligne_texte_llb(const Type_ligne_etiquette_simplifiee& l) {
    const QStringList colonnes = {
        QString::number(l.numero_etiquette),
        Valeur_llb(l.nom_produit),
        Valeur_llb(l.code_produit),
        QString::number(l.version_affichee),
        Valeur_llb(l.texte),
        Valeur_llb(l.police),
        Nombre_court(l.taille),
        Booleen(l.barre),
        Booleen(l.gras),
        Booleen(l.souligne),
        Booleen(l.italique),
        QString::number(l.marge),
        QString::number(l.largeur),
        QString::number(l.alignement),
        Valeur_llb(l.numero_formule),
        l.balise == QLatin1String("*") ? QString() : Valeur_llb(l.balise),
        Valeur_llb(l.code_barre),
        Valeur_llb(l.langue),
        Valeur_llb(l.code_espece),
        Valeur_llb(l.texte_complementaire),
        Valeur_llb(l.type_etiquette.left(1)),
        platform::Texte_date_defaut(l.date_etiquette),
        QString::number(l.version_interne),
        QString::number(l.version_etiquette),
    };
    return colonnes.join(QLatin1Char('\t'));
}

QString Ligne_logo_llb(const factories::Type_logo_espece& logo) {
    return QStringList{marque_logo_llb,
                       Valeur_llb(logo.nom_logo),
                       Nombre_court(logo.x_pourcent),
                       Nombre_court(logo.y_pourcent),
                       Nombre_court(logo.largeur),
                       Nombre_court(logo.hauteur)}
        .join(QLatin1Char('\t'));
}

// The test is a case-sensitive prefix. A text line written by Ligne_texte_llb starts with a label
// number, so it cannot be taken for a logo row.
bool Est_ligne_logo(const QString& ligne) { return ligne.startsWith(marque_logo_llb); }

QStringList Lignes_fichier_llb(const Lignes_simplifiees& lignes, const Logos_espece& logos) {
    QStringList fichier;
    fichier.reserve(qsizetype(lignes.size() + logos.size()));
    for (const auto& l : lignes) fichier << Ligne_texte_llb(l);
    for (const auto& logo : logos) fichier << Ligne_logo_llb(logo);
    return fichier;
}

Lecture_ligne_llb Lit_ligne_texte_llb(const QString& texte, double echelle, Type_ligne_etiquette_simplifiee& l) {
    return Lit_colonnes_llb(Colonnes(texte), echelle, l);
}

QString Valeur_llb(const QString& valeur) {
    QString v = valeur;
    // Characters are replaced one for one, so the length stays the same and a CR LF pair becomes
    // two blanks.
    for (QChar& c : v)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return v;
}

// Every refusal returns before the record is touched, so the caller's line keeps its former
// content unless the result is Lue. The columns are taken by value because short lines are padded
// in the local copy. The version is checked before the bounds: a line failing both is reported as
// Version_manquante.
Lecture_ligne_llb Lit_colonnes_llb(QStringList c, double echelle, Type_ligne_etiquette_simplifiee& l) {
    if (c.size() < nb_colonnes_llb_minimum) return Lecture_ligne_llb::Incomplete;
    while (c.size() < nb_colonnes_llb) c << QString();
    const auto version = platform::CDbl(c[3]);
    // The rounded value is what counts: 32767.4 passes as 32767, while 32768 is refused. Checking
    // here means the later Entier_borne never has to clamp a version silently.
    if (!version || std::abs(std::nearbyint(*version)) > std::numeric_limits<int16_t>::max())
        return Lecture_ligne_llb::Version_manquante;

    const double taille = platform::Val(c[6]);
    const double marge = platform::Val(c[11]);
    const double largeur = platform::Val(c[12]);
    // The comparisons are written as negated acceptances so that NaN, for which every comparison
    // is false, is refused too.
    if (!(taille >= 0 && taille <= taille_maximale_llb) || !(std::abs(marge) <= dimension_maximale_llb) ||
        !(std::abs(largeur) <= dimension_maximale_llb))
        return Lecture_ligne_llb::Hors_limites;

    l = {};
    l.numero_etiquette = Entier_borne<int32_t>(platform::Val(c[0]));
    l.nom_produit = c[1];
    l.code_produit = c[2];
    l.version_affichee = Entier_borne<int16_t>(*version);
    l.texte = c[4];
    l.police = c[5];
    // The bound above applies to the size as the file gives it, before scaling. With a scale of
    // 0.5 a size of 12 becomes 6; a scale of 0 leaves it at 12.
    l.taille = taille * (echelle == 0 ? 1 : echelle);
    l.barre = platform::Val(c[7]) != 0;
    l.gras = platform::Val(c[8]) != 0;
    l.souligne = platform::Val(c[9]) != 0;
    l.italique = platform::Val(c[10]) != 0;
    // These casts cannot overflow, the bounds having been checked, but fractions are lost: a
    // margin of 10.5 becomes 10.
    l.marge = Entier_borne<int16_t>(marge);
    l.largeur = Entier_borne<int16_t>(largeur);
    l.alignement = Entier_borne<int16_t>(platform::Val(c[13]));
    // Column 15, the formula number, is not read back.
    l.balise = c[15];
    l.code_barre = c[16];
    // A label written with an empty language therefore comes back as "FR", which
    // Chemin_fichier_llb names the same way as an empty one.
    l.langue = c[17].isEmpty() ? QStringLiteral("FR") : c[17];
    l.code_espece = c[18];
    l.texte_complementaire = c[19];
    l.type_etiquette = c[20].left(1);
    // An empty or unreadable date does not refuse the line; the field keeps the default value set
    // by the reset above.
    if (const auto date = Lit_date_llb(c[21])) l.date_etiquette = *date;
    l.version_interne = Entier_borne<int16_t>(platform::Val(c[22]));
    l.version_etiquette = Entier_borne<int16_t>(platform::Val(c[23]));
    return Lecture_ligne_llb::Lue;
}

// The formats come from the regional settings, so a file's date is understood only if it was
// written with matching ones. Each attempt must match the whole text, which is why date with time,
// date alone and time alone are tried in turn. A date alone is given midnight.
std::optional<QDateTime> Lit_date_llb(const QString& texte) {
    const QString t = texte.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const auto& r = platform::parametres_regionaux;
    for (const QString& format : {r.format_date_court + QLatin1Char(' ') + r.format_heure_long, r.format_date_court}) {
        const QDateTime d = QDateTime::fromString(t, format);
        if (d.isValid()) return d;
    }
    const QTime heure = QTime::fromString(t, r.format_heure_long);
    if (heure.isValid()) return QDateTime(platform::Date_zero(), heure);
    return std::nullopt;
}

// The four numbers are gathered and checked first, so a refused row leaves the caller's logo
// unchanged.
bool Lit_ligne_logo_llb(const QString& texte, factories::Type_logo_espece& logo) {
    const QStringList c = Colonnes(texte);
    if (c.size() < 6) return false;
    double valeurs[4];
    for (int i = 0; i < 4; ++i) {
        valeurs[i] = platform::Val(c[2 + i]);
        // Negated like the bounds of a text line, so that NaN is refused.
        if (!(std::abs(valeurs[i]) <= pourcentage_maximal_logo_llb)) return false;
    }
    logo = {};
    logo.nom_logo = c[1];
    logo.x_pourcent = valeurs[0];
    logo.y_pourcent = valeurs[1];
    logo.largeur = valeurs[2];
    logo.hauteur = valeurs[3];
    return true;
}

// The folder is put in front as it is, with no separator added, so it must already end with one.
// Base "A1" with language "NL" gives "A1_NL.LLB", and with "FR" gives "A1.LLB". Only the name is
// cleaned, after the language is appended, so a language cannot bring in a separator either.
QString Chemin_fichier_llb(const QString& dossier, const QString& nom_base, const QString& langue) {
    QString base = nom_base;
    if (!langue.isEmpty() && langue != QLatin1String("FR")) base += QLatin1Char('_') + langue;
    // A label's code and language come from the formulation base as typed there: a line break or
    // a character the factories' shares refuse would make a file no FTP server or share takes.
    return dossier + platform::Nom_fichier_nettoye(base) + QStringLiteral(".LLB");
}

double Largeur_avec_ligne(double largeur, const Type_ligne_etiquette_simplifiee& ligne) {
    // Only the line's own width is tested, not its margin: margin 10 with width 185 counts and
    // gives 195, while width 191 is ignored whatever its margin.
    if (ligne.largeur >= largeur_ligne_hors_etiquette) return largeur;
    return std::max(largeur, double(ligne.marge) + ligne.largeur);
}

// The exact comparison is dependable because the reader rounds margins and widths to whole
// numbers: 119 and 121 stay as they are.
double Largeur_finale_etiquette(double largeur) { return largeur == 120 ? 130 : largeur; }

// The logo list and NB_LOGOS_ESPECE must be reset together, since the count is held separately.
// The two-sided flag is not touched here; Commence_lecture_etiquette clears it.
void Vide_etiquette_lue(Lignes_simplifiees& lignes) {
    lignes.clear();
    factories::logos_espece.clear();
    factories::NB_LOGOS_ESPECE = 0;
    formula::largeur_etiquette = 0;
}

bool Commence_lecture_etiquette(const QString& chemin, Lignes_simplifiees& lignes) {
    Ecrit_journal(QStringLiteral("Lit_etiquette_simplifiee(") + chemin + QStringLiteral(") en cours..."));
    // Cleared before the file is looked for, so it is false even when the file is missing, whereas
    // the logos and the width of the previous label then remain.
    formula::etiquette_recto_verso = false;
    if (!QFileInfo::exists(chemin)) {
        Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est introuvable, contrôlez cela !"));
        return false;
    }
    Vide_etiquette_lue(lignes);
    return true;
}

int16_t Lit_etiquette_simplifiee(const QString& chemin, Lignes_simplifiees& lignes, int a_sauter, double echelle) {
    if (!Commence_lecture_etiquette(chemin, lignes)) return 0;
    const auto contenu = platform::Lit_lignes_windows(chemin);
    if (!contenu) {
        Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" ne peut pas être lu, contrôlez cela !"));
        return 0;
    }
    QStringList fichier = *contenu;
    if (foundation::configuration_site.ENLEVER_POURCENTAGES) {
        int coupes = 0;
        QStringList sans = Enleve_pourcentages(fichier, coupes);
        if (coupes > 0) {
            // The file keeps the composition as it is read; when it cannot be rewritten the label is
            // still read without its percentages. Rewritten, it is the same label, its text taken when
            // it was: what was noted of it stays.
            const std::optional<Note_etiquette> note = Note_avant_reecriture(chemin);
            // The note is stored again only after a successful rewrite; a file that was not
            // replaced still matches the note it has.
            if (!platform::Remplace_fichier_octets(chemin, platform::Octets_windows(sans)))
                Ecrit_journal(QStringLiteral("Pourcentages non enlevés du fichier ") + chemin);
            else
                Garde_note_etiquette(chemin, note);
            fichier = std::move(sans);
        }
    }

    QString code_produit;
    // A separate flag is needed because an empty product code is a valid one to compare with, and
    // could not also mean that no text line has been seen.
    bool texte_lu = false;
    double largeur = 0;
    // Lines are skipped in the list as it stands now, after any percentages were removed, and logo
    // rows among them are skipped as well. A negative count is taken as 0.
    for (qsizetype n = std::max(a_sauter, 0); n < fichier.size(); ++n) {
        const QString& ligne = fichier[n];
        // Logo rows are sorted out first because, with as few as six columns, they would be
        // refused as incomplete text lines. A bad one is journaled and passed over without giving
        // up the label. Those standing after a line of another product are not reached.
        if (Est_ligne_logo(ligne)) {
            factories::Type_logo_espece logo;
            if (Lit_ligne_logo_llb(ligne, logo))
                factories::logos_espece.push_back(logo);
            else
                Ecrit_journal(QStringLiteral("Ligne de logo incomplète ou hors limites ignorée : ") + ligne);
            continue;
        }
        Type_ligne_etiquette_simplifiee l;
        const Lecture_ligne_llb lecture = Lit_ligne_texte_llb(ligne, echelle, l);
        if (lecture == Lecture_ligne_llb::Incomplete || lecture == Lecture_ligne_llb::Hors_limites) {
            // The code comes from an earlier good line, so nothing is deselected when the first
            // text line is the malformed one. The callback is null until the program sets it.
            if (texte_lu && Deselectionne_etiquette_transfert) Deselectionne_etiquette_transfert(code_produit);
            const bool copie = Dans_dossier_travail(chemin);
            // The short-circuit keeps deletion to the work folder, and the result, not the
            // intention, selects the wording of the message.
            const bool supprime = copie && platform::Efface_fichier(chemin);
            Vide_etiquette_lue(lignes);
            Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est mal formé : sa ligne ") +
                    QString::number(n + 1) +
                    (lecture == Lecture_ligne_llb::Incomplete
                         ? QStringLiteral(" n'a pas les colonnes d'une ligne d'étiquette. ")
                         : QStringLiteral(" a une taille de police, une marge ou une largeur hors limites. ")) +
                    (supprime ? QStringLiteral("Il est supprimé.") : QStringLiteral("Il n'est pas lu.")));
            return 0;
        }
        // The first text line names the file's product; a line of another product ends the label.
        const QString code = ligne.section(QLatin1Char('\t'), 2, 2);
        // The code is taken from the raw line because the record is not filled when the version is
        // missing. Malformed lines were refused just above, so one belonging to a following
        // product still refuses the whole label.
        if (!texte_lu) {
            code_produit = code;
            texte_lu = true;
        } else if (code != code_produit) {
            break;
        }
        // Tested after the product change, so a missing version in another product's line merely
        // ends the label. Here the file is kept and the transfer window is not told.
        if (lecture == Lecture_ligne_llb::Version_manquante) {
            Vide_etiquette_lue(lignes);
            Message(QStringLiteral("Il manque la version produit dans l'étiquette !"));
            return 0;
        }
        if (l.texte.contains(formula::marque_recto_verso)) formula::etiquette_recto_verso = true;
        largeur = Largeur_avec_ligne(largeur, l);
        lignes.push_back(std::move(l));
    }
    factories::NB_LOGOS_ESPECE = int16_t(std::min<size_t>(factories::logos_espece.size(), INT16_MAX));
    formula::largeur_etiquette = Largeur_finale_etiquette(largeur);
    const int16_t nb = int16_t(std::min<size_t>(lignes.size(), INT16_MAX));
    // The list is cut to the returned count so that both agree.
    lignes.resize(size_t(nb));
    Ecrit_journal(QStringLiteral("Nb lignes lues : ") + QString::number(nb));
    return nb;
}

QString Sans_pourcentage(const QString& texte) {
    if (!texte.endsWith(QLatin1Char('%')) && !texte.endsWith(QLatin1String("%."))) return texte;
    static const QString coupes = QStringLiteral(" .%0123456789");
    // The last character is already known to be "%" or ".", so the walk starts one before it. In
    // "Blé 45.5 %" it goes from index 8 back to the "é" at index 2, and the first three characters
    // are kept.
    qsizetype i = texte.size() - 2;
    while (i >= 1 && coupes.contains(texte.at(i))) --i;
    // At least one character is kept: "45 %" gives "4", and "%" alone stays "%".
    return texte.left(std::max<qsizetype>(i + 1, 1));
}

QStringList Enleve_pourcentages(const QStringList& lignes, int& coupes) {
    coupes = 0;
    const qsizetype n = lignes.size();
    qsizetype i = 0;
    while (i < n && Texte_ligne(lignes[i]).toUpper() != QLatin1String("COMPOSITION")) ++i;
    if (i >= n) return lignes;
    QStringList resultat = lignes.mid(0, i + 1);
    ++i;
    QStringList textes;
    qsizetype derniere = -1;
    for (; i < n; ++i) {
        QString texte = platform::Trim(Texte_ligne(lignes[i]));
        // The index stays on the blank line, so that line is copied with the rest of the file
        // below.
        if (texte.isEmpty()) break;
        if (texte.endsWith(QLatin1Char('%')) || texte.endsWith(QLatin1String("%."))) ++coupes;
        textes << Sans_pourcentage(texte);
        derniere = i;
    }
    // Past this point at least one text was collected, so `derniere` is a valid index.
    if (coupes == 0) return lignes;
    QStringList colonnes = Colonnes(lignes[derniere]);
    while (colonnes.size() < 5) colonnes << QString();
    // "Blé 45.5 %" and "Sel 1 %" become "Blé, Sel". Read again, that text ends with no percentage,
    // so the file is not rewritten a second time.
    colonnes[4] = textes.join(QStringLiteral(", "));
    QString jointe;
    // The extra TAB at the end is harmless to Lit_colonnes_llb, which reads its columns by index
    // and ignores what follows the last.
    for (const QString& c : colonnes) jointe += c + QLatin1Char('\t');
    resultat << jointe;
    resultat << lignes.mid(i);
    return resultat;
}

QStringList Lignes_marquees_sac(const QStringList& lignes) {
    QStringList resultat;
    resultat.reserve(lignes.size());
    for (const QString& ligne : lignes) {
        if (Est_ligne_logo(ligne)) {
            resultat << ligne;
            continue;
        }
        // Lines of the older 14-column form are padded up to the label type; longer ones keep
        // their columns after it.
        QStringList colonnes = Colonnes(ligne);
        while (colonnes.size() < 21) colonnes << QString();
        colonnes[20] = QStringLiteral("S");
        resultat << colonnes.join(QLatin1Char('\t'));
    }
    return resultat;
}

bool Marque_etiquette_sac(const QString& chemin) {
    if (!QFileInfo::exists(chemin)) {
        Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" est introuvable, contrôlez cela !"));
        return false;
    }
    const auto lignes = platform::Lit_lignes_windows(chemin);
    if (!lignes) {
        Message(QStringLiteral("Le fichier ") + chemin + QStringLiteral(" ne peut pas être lu, contrôlez cela !"));
        return false;
    }
    // This must come before the rewrite: a note is matched by the digest of the file's content, so
    // once the content has changed the old one can no longer be found.
    const std::optional<Note_etiquette> note = Note_avant_reecriture(chemin);
    // A label file of the work folder, whichever of its users wrote it.
    if (!platform::Remplace_fichier_de_travail(chemin, platform::Octets_windows(Lignes_marquees_sac(*lignes)))) {
        Message(QStringLiteral("Le fichier ") + chemin +
                QStringLiteral(" est verrouillé, impossible d'en faire une étiquette sac !"));
        return false;
    }
    // The same label, marked: it keeps the code it was filed under, and its text's origin.
    Garde_note_etiquette(chemin, note);
    return true;
}

}  // namespace labels
