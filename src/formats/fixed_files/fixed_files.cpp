/*
 * Builds the text of six formula layouts and offers each one as a single-formula append and as a
 * transfer of an RJE file. Each builder adds one formula to a Fichier_formules: FAB puts its
 * columns straight into the byte buffer, the others stream text lines. The builder is handed as a
 * function to Ajoute_formule, which takes a path, or to Transfert_par_ecrivain, which takes the
 * RJE file and the target. A change to a builder therefore shows in both uses.
 */
#include "formats/fixed_files/fixed_files.h"

#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"

namespace formats {

using formula::Type_formule;
using foundation::Cadre_droite;
using foundation::Cadre_gauche;
using foundation::Ecrit_journal;
using platform::Format_date;
using platform::Format_nombre;

namespace {

const QString tab = QStringLiteral("\t");

QString Version_sur_trois(const Type_formule& f) { return Cadre_droite(int(f.indice_version), 3, QStringLiteral("0")); }

// Code then percentage, a line each, and for the missing lines up to 30 an empty code and zero.
void Ajoute_blocs_lignes(const Type_formule& f, Fichier_formules& lignes) {
    // Formula lines count from 1, here and in every builder, so index 0 is not written.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        lignes << f.lignes[i].code_usine_mp << Format_nombre(f.lignes[i].pourcentage, QStringLiteral("000.000"));
    }
    // A formula of 12 lines gets 18 filler pairs, which makes 60 entries in all. Beyond 30 lines
    // this loop does nothing and the block simply grows.
    for (int i = f.nb_lignes + 1; i <= 30; ++i) lignes << QString() << QStringLiteral("000.000");
}

}  // namespace

// The column positions depend on each part keeping its width, so an unused slot is filled and not
// left out.
bool Ajoute_formule_FAB(Type_formule& f, Fichier_formules& fichier) {
    // Written as bytes: the line has 3,743 characters, mostly the 100 ingredient slots.
    QByteArray& o = fichier.octets;
    {
        const QString version = Version_sur_trois(f);
        const QString date = Format_date(f.date_validation, QStringLiteral("ddmmyy"));
        const QString batch = Cadre_droite(int(f.taille_batch), 6);
        // The size asked for is 4 + 3 + 24 + 6 + 6 = 43 bytes of heading, then 100 slots of 30
        // bytes: 3,043. It has to follow any change of a width below.
        Troncon_octets t(o,
                         4 + version.size() + 24 + date.size() + batch.size() + formula::nb_max_lignes * (4 + 24 + 2));
        t.Cadre(f.code_usine, 4, false);
        t.Texte(version);
        t.Cadre(f.nom, 24, true);
        t.Texte(date);
        t.Texte(batch);
        // The slots of the codes and of the names, blank, each line's text put in its own.
        const int lignes = std::clamp(int(f.nb_lignes), 0, formula::nb_max_lignes);
        char* const codes = t.Cases(formula::nb_max_lignes, 4, ' ');
        // An unused code slot reads as three blanks and a zero: slot 3 starts at offset 8, so its
        // zero goes to offset 11.
        for (int i = 1; i <= formula::nb_max_lignes; ++i) {
            if (i <= lignes)
                Troncon_octets::Dans_case(codes + 4 * (i - 1), f.lignes[i].code_usine_mp, 4, false);
            else
                codes[4 * (i - 1) + 3] = '0';
        }
        // Unused name slots stay wholly blank, so this loop can stop at the last real line.
        char* const noms = t.Cases(formula::nb_max_lignes, 24, ' ');
        for (int i = 1; i <= lignes; ++i) Troncon_octets::Dans_case(noms + 24 * (i - 1), f.lignes[i].nom_mp, 24, true);
        // The two-character column is the same for used and unused slots.
        for (int i = 1; i <= formula::nb_max_lignes; ++i) t.Octets(" 0");
    }
    static const platform::Masque_nombre masque(QStringLiteral("00.000"));
    // This second section holds 600 bytes of percentages, 100 blanks and the line end. With the
    // first it gives 3,743 characters plus CR LF.
    Troncon_octets t(o, formula::nb_max_lignes * 6 + 100 + 2);
    for (int i = 1; i <= formula::nb_max_lignes; ++i) {
        if (i > f.nb_lignes) {
            // Six characters, like a real percentage whose leading zero has been blanked, so the
            // next columns do not shift.
            t.Octets(" 0.000");
            continue;
        }
        // Six characters, a leading zero made a blank.
        const qsizetype debut = t.Taille();
        t.Nombre_cadre(f.lignes[i].pourcentage, masque, 6);
        // 5.25 is first "05.250", then " 5.250". Only the first character is touched, so 0.5 keeps
        // its units zero: " 0.500". The size test avoids reading a position where nothing was
        // written.
        if (t.Taille() > debut && t[debut] == '0') t[debut] = ' ';
    }
    t.Repete(' ', 100);
    t.Octets("\r\n");
    return true;
}

bool Ajoute_formule_LIM(Type_formule& f, Fichier_formules& fichier) {
    QStringList champs{QString::number(f.numero),
                       QString::number(f.indice_version),
                       f.nom,
                       Format_date(f.date_validation, QStringLiteral("dd/mm/yyyy")),
                       QString::number(f.taille_batch),
                       QString::number(f.nb_lignes)};
    for (int i = 1; i <= f.nb_lignes; ++i)
        champs << f.lignes[i].code_usine_mp << Format_nombre(f.lignes[i].pourcentage, QStringLiteral("00.000"));
    // A missing line still takes two fields, so a formula of up to 30 lines has 6 + 60 = 66
    // fields.
    for (int i = f.nb_lignes + 1; i <= 30; ++i) champs << QStringLiteral(" ") << QStringLiteral("0");
    fichier << champs.join(QLatin1Char('|'));
    return true;
}

bool Ajoute_formule_DAT(Type_formule& f, Fichier_formules& fichier) {
    Ecrit_journal(QStringLiteral("Transfert formule ") + f.code_gestion + QStringLiteral(" en cours..."));
    // This works on the formula itself and must come before the block is written, as the line
    // count and the lines are read from it afterwards. The caller's formula is the one passed in.
    Fusionne_doublons(f);
    Ecrit_journal(QStringLiteral("J'enregistre la formule ") + f.code_gestion + QStringLiteral(" (") + f.nom +
                  QStringLiteral(")"));
    fichier << f.code_gestion << f.nom << Version_sur_trois(f);
    Ajoute_blocs_lignes(f, fichier);
    Ecrit_journal(QStringLiteral("Formule insérée dans le fichier"));
    return true;
}

bool Ajoute_formule_DAT_61(Type_formule& f, Fichier_formules& fichier) {
    // The heading carries the number of lines, and exactly that many follow, with no filler up to
    // 30.
    fichier << f.code_gestion + tab + f.nom + tab + QString::number(f.indice_version) << Nombre_imprime(f.nb_lignes);
    for (int i = 1; i <= f.nb_lignes; ++i)
        fichier << f.lignes[i].code_usine_mp + tab + Format_nombre(f.lignes[i].pourcentage, QStringLiteral("000.000"));
    return true;
}

bool Ajoute_formule_ZEFT(Type_formule& f, Fichier_formules& fichier) {
    fichier << f.code_gestion << f.nom << Format_nombre(f.indice_version, QStringLiteral("000"));
    // Same block as DAT after the three heading entries, but the lines are written as they come,
    // without Fusionne_doublons.
    Ajoute_blocs_lignes(f, fichier);
    return true;
}

bool Ajoute_formule_TRUMELIS(Type_formule& f, Fichier_formules& fichier) {
    fichier << Nombre_imprime(f.numero) << f.nom << Format_nombre(f.indice_version, QStringLiteral("000"))
            << Nombre_imprime(f.nb_lignes);
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& l = f.lignes[i];
        // An ingredient is given here by its name and its numero_mp, not by the factory code the
        // other builders write.
        fichier << l.nom_mp + tab + QString::number(l.numero_mp) + tab +
                       Format_nombre(l.pourcentage, QStringLiteral("000.000"));
    }
    return true;
}

bool Ecrit_formule_FAB(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_FAB); }
bool Ecrit_formule_LIM(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_LIM); }
// No site test is made here: a caller appending one formula chooses between this and the site-61
// form itself.
bool Ecrit_formule_DAT(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_DAT); }
bool Ecrit_formule_DAT_61(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_DAT_61); }
bool Ecrit_formule_ZEFT(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_ZEFT); }
bool Ecrit_formule_TRUMELIS(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_TRUMELIS); }

bool Transfert_RJE_FAB(const QString& rje, const QString& cible) {
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_FAB);
}

bool Transfert_RJE_LIM(const QString& rje, const QString& cible) {
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_LIM);
}

bool Transfert_RJE_DAT(const QString& rje, const QString& cible) {
    // The site is tested once, before the transfer starts, so one file never mixes the two
    // variants.
    return Transfert_par_ecrivain(rje, cible, {true}, Est_site(61) ? Ajoute_formule_DAT_61 : Ajoute_formule_DAT);
}

bool Transfert_RJE_ZEFT(const QString& rje, const QString& cible) {
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_ZEFT);
}

bool Transfert_RJE_TRUMELIS(const QString& rje, const QString& cible) {
    // The option is false here and true in the other four transfers; this is what keeps the
    // existing content of the target.
    return Transfert_par_ecrivain(rje, cible, {false}, Ajoute_formule_TRUMELIS);
}

}  // namespace formats
