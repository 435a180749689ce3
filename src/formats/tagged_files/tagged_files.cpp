/*
 * Turns a formula into the text of six exchange layouts and delivers it to a target file. Each
 * line builder adds one formula to a `Fichier_formules` in memory: ALL appends bytes to it
 * directly, the others stream lines into it. The single-formula writers hand their builder to
 * `Ajoute_formule` and the RJE transfers hand the same builder to `Transfert_par_ecrivain`, so a
 * layout is defined in one place only. WUP has its own transfer, which reads the formulas into
 * `formula::formules_lues`, groups their bytes by target path, deletes the old files and only then
 * writes. The record `factories::usine` supplies the site that selects the WUP variant.
 */
#include "formats/tagged_files/tagged_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "factories/correspondence/correspondence_tables.h"
#include "factories/record/factory_record.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/lookups.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/file_names.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/ui/messages.h"

namespace formats {

using formula::Type_formule;
using foundation::Cadre_droite;
using foundation::Cadre_gauche;
using foundation::Ecrit_journal;
using platform::Format_date;
using platform::Format_nombre;

namespace {

const QString tab = QStringLiteral("\t");
const QChar Q = QLatin1Char('"');

// The comma and the blank belong to the result, so a caller that adds its own separator would
// shift the values that follow.
QString Entre_guillemets(const QString& texte) { return Q + texte + Q + QStringLiteral(", "); }

// The general number format, with ".0" after a whole number.
QString Nombre_nc(double valeur) {
    // 12 gives "12.0" and 12.5 stays as it is. A whole number large enough to be written with an
    // exponent is left alone, since ".0" after the exponent would no longer be a number.
    QString texte = platform::CStr(valeur);
    if (valeur == std::floor(valeur) && !texte.contains(QLatin1Char('E'))) texte += QStringLiteral(".0");
    return texte;
}

// The comparison is exact and case-sensitive, so the caller trims the name first.
bool Un_de(const QString& site, std::initializer_list<const char*> noms) {
    for (const char* n : noms)
        if (site == QLatin1String(n)) return true;
    return false;
}

// The current factory's name as the own database holds it; empty when it cannot be read.
QString Nom_usine_courante() {
    // A database error is journalled and not passed on: the NC header is then written with an
    // empty quoted name instead of stopping the transfer.
    try {
        return foundation::Renvoie_nom_usine(factories::CODE_USINE);
    } catch (const platform::Erreur_base& e) {
        Ecrit_journal(QStringLiteral("Nom de l'usine introuvable : ") + e.description);
        return {};
    }
}

}  // namespace

bool Ajoute_formule_ALL(Type_formule& f, Fichier_formules& fichier) {
    // Written as bytes: every line starts with the framed management code.
    QByteArray k;
    // Framed to 15 and followed by the bar, the key is normally 16 bytes; the ingredient loop
    // below relies on that length for its fast copy.
    Ajoute_cadre(k, f.code_gestion, 15, true);
    k += '|';
    // The system comes from the formula itself and may be given as a name or as a number, hence
    // the mixed lists below.
    const QString site = platform::Trim(f.systeme);
    const bool zantrove = Un_de(site, {"ORBEN_ZANTROVE", "ZANTROVE", "42"});
    const bool lormeval = Un_de(site, {"ORBEN_LORMEVAL", "LORMEVAL", "41"});
    const bool nubrela = Un_de(site, {"NUBRELA", "16"});
    const bool site_16 = Est_site(16);
    QByteArray& o = fichier.octets;
    // One line: the key, the tag and its text.
    const auto ligne = [&](const char* balise, QStringView texte = {}) {
        // The key and the tag are copied as they stand and only the text is converted. Constant
        // values can therefore sit in the tag literal itself, as in "02|FR", with no text passed.
        o += k;
        o += balise;
        platform::Ajoute_windows(o, texte);
        o += "\r\n";
    };
    ligne("01|", f.code_gestion);
    ligne("02|FR");
    ligne("03|", f.nom);
    if (zantrove)
        ligne("04|10");
    else if (lormeval)
        ligne("04|00");
    else if (nubrela)
        ligne("04|1");
    ligne("05|0");
    ligne("06|", f.code_gestion);
    ligne("07|", f.nom);
    ligne("08|");
    ligne("29|");
    ligne("09|", QString::number(f.indice_version));
    ligne("28|");
    ligne("10|Table");
    ligne("11|", Format_date(f.date_validation, QStringLiteral("DD/MM/YYYY hh:mm:ss")));
    ligne("12|", Cadre_droite(QStringLiteral("0"), 10));
    ligne("13|", Cadre_droite(int(f.indice_version), 10));
    if (nubrela) {
        ligne("04|10");
        ligne("19|", f.code_usine.startsWith(QLatin1Char('\\')) ? f.code_usine : QStringLiteral("\\") + f.code_usine);
    } else {
        ligne("19|", f.code_usine);
    }
    if (zantrove)
        ligne("21|ZANTROVE");
    else if (lormeval)
        ligne("21|LORMEVAL");
    else if (nubrela)
        ligne("21|Nubrela");
    ligne("22|100");
    ligne("23|utilisateur");
    const QString blancs(45, QLatin1Char(' '));
    // These titles must follow the columns written in the loop below. Site 16 has one code column
    // fewer, because the loop leaves out the leading factory code there.
    if (site_16)
        ligne("27|COMP           |COUSINE        |LIBMP", blancs + QStringLiteral("|PCT"));
    else
        ligne("27|COMP           |COGESTION      |COUSINE        |LIBMP", blancs + QStringLiteral("|PCT"));
    ligne("14|", QString::number(f.nb_lignes));
    // The mask is eight characters long, the same as the frame given to `Nombre_cadre`; it is
    // static so that it is built once and not for each formula.
    static const platform::Masque_nombre masque(QStringLiteral("##0.0000"));
    // Each line's texts in one stretch of room, the key copied by a known length (it is 16
    // bytes but for a code holding characters beyond the code page's).
    constexpr qsizetype taille_cle = 16;
    const bool cle_entiere = k.size() == taille_cle;
    // Room for one line: key, tag (3), three code columns with their bars (3 * 16), name with its
    // bar (51), percentage (8) and line end (2). With a 16-byte key that is 128 bytes a line. A
    // wider column needs this sum and the bound in the loop changed together.
    Troncon_octets t(o, f.nb_lignes * (k.size() + 3 + 3 * 16 + 51 + 8 + 2));
    // Ingredients and nutrients are read from index 1 up to and including their count, here and in
    // the other builders.
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // A key of another length goes out before the bounded stretch, whose size only counts a
        // 16-byte key.
        if (!cle_entiere) t.Octets(k);
        // At most 16 + 3 + 48 + 51 = 118 bytes. The lambda must return the end of what it wrote,
        // which is 16 bytes less on site 16.
        t.Ecrit_au_plus(taille_cle + 3 + 3 * 16 + 51, [&](char* p) {
            if (cle_entiere) p = std::copy_n(k.constData(), taille_cle, p);
            p = Copie_fixe(p, "15|");
            if (!site_16) {
                p = Troncon_octets::Cadre_gauche_vers<15>(p, m.code_usine_mp);
                *p++ = '|';
            }
            p = Troncon_octets::Cadre_gauche_vers<15>(p, m.code_gestion_mp);
            *p++ = '|';
            p = Troncon_octets::Cadre_gauche_vers<15>(p, m.code_usine_mp);
            *p++ = '|';
            p = Troncon_octets::Cadre_gauche_vers<50>(p, m.nom_mp);
            *p++ = '|';
            return p;
        });
        t.Nombre_cadre(m.pourcentage, masque, 8);
        t.Octets("\r\n");
    }
    return true;
}

bool Ajoute_formule_PR(Type_formule& f, Fichier_formules& fichier) {
    Fichier_formules& l = fichier;
    const QDateTime maintenant = platform::Maintenant();
    l << QStringLiteral(" PR  ") + maintenant.toString(QStringLiteral("HH:mm"))
      << QStringLiteral(" ALL ") + foundation::Formate_date_oracle(maintenant.date())
      << Cadre_droite(f.code_gestion, 5) + QStringLiteral(",") + f.nom;
    // These three lines and the start of the next make four zero values; the fourth shares its
    // line with the batch size and the validation date.
    for (int i = 0; i < 3; ++i) l << QStringLiteral("      0.000,");
    l << QStringLiteral("      0.000,") + Format_nombre(f.taille_batch, QStringLiteral("0000.000")) +
             QStringLiteral(",   1,.   ,") + foundation::Formate_date_oracle(f.date_validation.date());
    // The count comes before the ingredient lines, and likewise before the nutrients below, so it
    // must equal the number of lines the loop writes.
    l << Cadre_droite(Format_nombre(f.nb_lignes, QStringLiteral("####0")), 5) + QStringLiteral(",");
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // The correspondence table is searched by the ingredient's number, not by its code. An
        // ingredient without an entry keeps its own factory code.
        QString code = factories::Renvoie_code_cor(QString::number(m.numero_mp), factories::nb_table_cor_mp,
                                                   factories::table_cor_mp);
        if (code.isEmpty()) code = m.code_usine_mp;
        l << Cadre_droite(code, 5) + QStringLiteral(",") +
                 Cadre_droite(Format_nombre(m.pourcentage, QStringLiteral("###0.0000")), 9) + QStringLiteral(",") +
                 m.nom_mp;
    }
    l << Cadre_droite(int(f.nb_nutriments), 5) + QStringLiteral(",");
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        l << Cadre_droite(Format_nombre(n.valeur, QStringLiteral("###0.0000")), 12) + QStringLiteral(",") +
                 platform::Trim(n.nom_nutriment);
    }
    return true;
}

bool Ajoute_formule_NC(Type_formule& f, Fichier_formules& fichier) {
    Fichier_formules& l = fichier;
    const QDateTime maintenant = platform::Maintenant();
    const QString jour = Entre_guillemets(Format_date(maintenant.date(), QStringLiteral("dd/mm/yy")));
    // The header belongs once at the top of the file; a formula added to existing content goes
    // without it.
    if (fichier.Nouveau()) {
        l << Q + QStringLiteral("SGLMIX") + Q + QStringLiteral(",")
          << factories::usine.CODE_USINE_ORBEN + QStringLiteral(",'") + Entre_guillemets(Nom_usine_courante())
          << Entre_guillemets(QStringLiteral("FM")) << Entre_guillemets(QStringLiteral("EXP")) << jour
          << Entre_guillemets(maintenant.toString(QStringLiteral("HH:mm:ss"))) << QStringLiteral("4,0,0,1,1, ")
          << QStringLiteral("0, ");
    }
    // An unused value is written as a quoted blank, so that it keeps its place in the sequence.
    const QString blanc = Entre_guillemets(QStringLiteral(" "));
    // Mostly one value a line, recognised by position alone: adding or dropping one would shift
    // all that follow. The last is the ingredient count, directly before the ingredient lines.
    l << Entre_guillemets(f.code_gestion) << Entre_guillemets(f.nom) << jour << jour << blanc
      << Format_nombre(f.taille_batch, QStringLiteral("###0.0")) + QStringLiteral(", ")
      << Entre_guillemets(QStringLiteral("1")) << blanc << blanc << blanc << Entre_guillemets(f.code_gestion)
      << QStringLiteral("0, ") << QStringLiteral("0, ") << QString::number(f.nb_lignes) + QStringLiteral(", ");
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // The quotes are set by hand because `Entre_guillemets` would add a blank after each
        // comma. For 12 percent of code A1, name MAIS, factory code U1, the line is:
        // 12.0,"A1","MAIS"," "," ","U1",
        l << Nombre_nc(m.pourcentage) + QStringLiteral(",") + Q + m.code_gestion_mp + Q + QStringLiteral(",") + Q +
                 m.nom_mp + Q + QStringLiteral(",") + Q + QStringLiteral(" ") + Q + QStringLiteral(",") + Q +
                 QStringLiteral(" ") + Q + QStringLiteral(",") + Q + m.code_usine_mp + Q + QStringLiteral(",");
    }
    // One more than the nutrients of the formula, for the [VOLUME] entry written first: 5
    // nutrients give 6.
    l << QString::number(f.nb_nutriments + 1) + QStringLiteral(",")
      << QStringLiteral("100.0,1,") + Entre_guillemets(QStringLiteral("[VOLUME]"));
    for (int i = 1; i <= f.nb_nutriments; ++i) {
        const auto& n = f.nutriments[i];
        // The middle value tells whether the nutrient has a value: 1 for anything but zero, 0 for
        // zero, which gives "0.0,0," before the name.
        l << Nombre_nc(n.valeur) + (n.valeur != 0 ? QStringLiteral(",1,") : QStringLiteral(",0,")) +
                 Entre_guillemets(n.nom_nutriment);
    }
    return true;
}

bool Ajoute_formule_ALO(Type_formule& f, Fichier_formules& fichier) {
    Fichier_formules& l = fichier;
    const QString code = Cadre_droite(f.code_gestion, 4) + QStringLiteral(".00");
    // The block starts with an empty line, and each title line comes before the TAB values it
    // describes. The order number is only the part of the formula's number that `Mid` takes from
    // position 5, framed to 4.
    l << QString() << code << QStringLiteral("Usine Formule NoOrdre Libelle NoOptim DateMiseEnFab")
      << QStringLiteral("0") + tab + code + tab + Cadre_droite(platform::Mid(QString::number(f.numero), 5), 4) + tab +
             Cadre_gauche(f.nom, 60) + tab + QStringLiteral("0") + tab +
             Format_date(f.date_validation, QStringLiteral("dd/mm/yyyy"))
      << QStringLiteral("Etab. Num Mp. Compatibilite0 Compatibilite1 Compatibilite2");
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        // The factory code is filled with zeros to four, "37" giving "0037". The three "Filler"
        // texts stand under the three Compatibilite titles; the percentage comes sixth and has no
        // title.
        l << QStringLiteral("0") + tab + Cadre_droite(m.code_usine_mp, 4, QStringLiteral("0")) + tab +
                 QStringLiteral("Filler") + tab + QStringLiteral("Filler") + tab + QStringLiteral("Filler") + tab +
                 Format_nombre(m.pourcentage, QStringLiteral("##0.000"));
    }
    // The formula's own nutrients are not read: the section holds 200 zero values on one line,
    // each followed by a TAB, and two empty lines close the block.
    l << QString() << QStringLiteral("NUTRIMENTS") << QStringLiteral("**") << QStringLiteral("0.000\t").repeated(200)
      << QString() << QString();
    return true;
}

bool Ajoute_formule_VERLAIX(Type_formule& f, Fichier_formules& fichier, bool sans_nutriments) {
    Ecrit_journal(QStringLiteral("Transfert formule ") + f.code_gestion + QStringLiteral(" en cours..."));
    // Works on the caller's formula and must come before `nb_lignes` is written, or the count
    // could differ from the lines that follow.
    Fusionne_doublons(f);
    Ecrit_journal(QStringLiteral("J'enregistre la formule ") + f.code_gestion + QStringLiteral(" (") + f.nom +
                  QStringLiteral(")"));
    Fichier_formules& l = fichier;
    l << f.code_usine + tab + f.nom + tab + QString::number(f.indice_version) << Nombre_imprime(f.nb_lignes);
    for (int i = 1; i <= f.nb_lignes; ++i) {
        const auto& m = f.lignes[i];
        l << QString::number(m.numero_mp) + tab + m.code_usine_mp + tab + m.nom_mp + tab +
                 Format_nombre(m.pourcentage, QStringLiteral("##0.000"));
    }
    // Without nutrients their count is left out too, not written as zero: the block then ends at
    // the last ingredient.
    if (!sans_nutriments) {
        l << Nombre_imprime(f.nb_nutriments);
        for (int i = 1; i <= f.nb_nutriments; ++i)
            l << QString::number(f.nutriments[i].numero_nutriment) + tab +
                     Format_nombre(f.nutriments[i].valeur, QStringLiteral("####0.000"));
    }
    Ecrit_journal(QStringLiteral("Formule insérée dans le fichier"));
    return true;
}

bool Ajoute_formule_WUP(Type_formule& f, Fichier_formules& fichier) {
    Ecrit_journal(QStringLiteral("Transfert formule ") + f.code_gestion + QStringLiteral(" en cours..."));
    // Done before the site-40 limit is tested, so a formula is judged on its merged lines: 31
    // lines of which two merge into one pass as 30.
    Fusionne_doublons(f);
    const QString site = factories::usine.CODE_USINE_ORBEN;
    // Only the factory code's width in the header line of the "20" and default variants depends on
    // this setting; the site-40 line uses 8.
    const auto nb_car = static_cast<int16_t>(factories::usine.NB_CAR_WUP);
    Fichier_formules& l = fichier;
    if (site == QLatin1String("20")) {
        l << QStringLiteral("E") + Cadre_gauche(f.code_usine, nb_car) +
                 Cadre_droite(int(f.indice_version), 3, QStringLiteral("0")) + Cadre_gauche(f.nom, 24) +
                 QStringLiteral(" ") + Format_date(f.date_validation, QStringLiteral("dd-mm-yy"));
        for (int i = 1; i <= f.nb_lignes; ++i)
            l << QStringLiteral("L") + Cadre_gauche(f.lignes[i].code_usine_mp, 8) +
                     Cadre_droite(Format_nombre(f.lignes[i].pourcentage, QStringLiteral("##0.000")), 7);
    } else if (site == QLatin1String("40")) {
        // The line has room for 30 ingredients: a longer formula would reach the batching system
        // without its last ingredients.
        if (f.nb_lignes > nb_max_lignes_wup_40)
            return Refuse_formule(f, QStringLiteral("elle a %1 matières premières et le fichier WUP de ce site n'en "
                                                    "accepte que %2 !")
                                         .arg(f.nb_lignes)
                                         .arg(nb_max_lignes_wup_40));
        // The whole formula is one line on this site. The fixed part takes 8 + 25 + 8 + 3 = 44
        // characters, with the date written as eight digits.
        QString ligne = Cadre_gauche(f.code_usine, 8) + Cadre_gauche(f.nom, 25) +
                        Format_date(f.date_validation, QStringLiteral("ddmmyyyy")) +
                        Cadre_gauche(int(f.indice_version), 3);
        for (int i = 1; i <= f.nb_lignes; ++i)
            ligne += Cadre_gauche(f.lignes[i].code_usine_mp, 8) +
                     Format_nombre(f.lignes[i].pourcentage, QStringLiteral("000.00"));
        // 44 characters and 30 ingredients of 8 + 6 make 44 + 420 = 464. Filling a shorter formula
        // up to that width keeps the value appended next in the same column whatever the number of
        // ingredients.
        ligne = Cadre_gauche(ligne, 464);
        // Five blanks, as wide as the mask "00.00", stay when the formula has no nutrient 13;
        // otherwise the first one found is used.
        QString azote = QString(5, QLatin1Char(' '));
        for (int i = 1; i <= f.nb_nutriments; ++i) {
            if (f.nutriments[i].numero_nutriment == 13) {
                azote = Format_nombre(f.nutriments[i].valeur, QStringLiteral("00.00"));
                break;
            }
        }
        l << ligne + azote;
    } else {
        // The variant for all sites but "20" and "40": one F line, then one M line per ingredient,
        // whose blanks hold the columns this program does not fill.
        l << QStringLiteral("F") + Cadre_gauche(f.code_usine, nb_car) + Cadre_gauche(f.nom, 25) +
                 Cadre_droite(int(f.indice_version), 6, QStringLiteral("0")) + QString(7, QLatin1Char(' ')) +
                 Format_date(f.date_validation, QStringLiteral("ddmmyyyy")) + QString(7, QLatin1Char(' ')) +
                 QStringLiteral("0000.000");
        for (int i = 1; i <= f.nb_lignes; ++i)
            l << QStringLiteral("M") + Cadre_gauche(f.lignes[i].code_usine_mp, 8) + QString(32, QLatin1Char(' ')) +
                     Format_nombre(f.lignes[i].pourcentage, QStringLiteral("000.000"));
    }
    Ecrit_journal(QStringLiteral("Formule ") + f.code_gestion + QStringLiteral(" ajoutée dans fichier WUP."));
    return true;
}

bool Ecrit_formule_ALL(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_ALL); }
bool Ecrit_formule_PR(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_PR); }
bool Ecrit_formule_NC(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_NC); }
bool Ecrit_formule_ALO(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_ALO); }
bool Ecrit_formule_WUP(Type_formule& f, const QString& c) { return Ajoute_formule(f, c, Ajoute_formule_WUP); }
bool Ecrit_formule_VERLAIX(Type_formule& f, const QString& c, bool sans_nutriments) {
    // The frame calls its builder with a formula and a file only, so the nutrient choice travels
    // in the lambda.
    return Ajoute_formule(f, c, [sans_nutriments](Type_formule& g, Fichier_formules& fichier) {
        return Ajoute_formule_VERLAIX(g, fichier, sans_nutriments);
    });
}

bool Transfert_RJE_ALL(const QString& rje, const QString& cible) {
    // The option in braces is false here, while the PR, NC, ALO and VERLAIX transfers pass true.
    return Transfert_par_ecrivain(rje, cible, {false}, Ajoute_formule_ALL);
}

bool Transfert_RJE_PR(const QString& rje, const QString& cible) {
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_PR);
}

bool Transfert_RJE_NC(const QString& rje, const QString& cible) {
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_NC);
}

bool Transfert_RJE_ALO(const QString& rje, const QString& cible) {
    // The file's own first line is not known: the file starts with the first formula.
    return Transfert_par_ecrivain(rje, cible, {true}, Ajoute_formule_ALO);
}

bool Transfert_RJE_VERLAIX(const QString& rje, const QString& cible, bool sans_nutriments) {
    return Transfert_par_ecrivain(rje, cible, {true}, [sans_nutriments](Type_formule& f, Fichier_formules& fichier) {
        return Ajoute_formule_VERLAIX(f, fichier, sans_nutriments);
    });
}

bool Transfert_RJE_WUP(const QString& rje, const QString& cible) {
    // Leaves before any old file is touched, so a failed reading keeps the previous files.
    if (!Lit_formules_transfert(rje)) return false;

    // Every file of this send is built before any old one goes. With a "*" in the name, one file
    // per management code: the code goes through the file-name cleaning, so that no code can name
    // a file of another folder.
    const bool par_formule = cible.contains(QLatin1Char('*'));
    // One target file in preparation. `formules` points into `formula::formules_lues`, which must
    // not grow, shrink or be read again until the deliveries are noted at the end.
    struct Fichier_wup {
        QString chemin;
        QByteArray octets;
        std::vector<const Type_formule*> formules;
    };
    std::vector<Fichier_wup> fichiers;
    // Turns false at the first formula or file that fails, while the loops go on with the rest.
    bool toutes = true;
    for (auto& f : formula::formules_lues) {
        QString chemin = cible;
        if (par_formule) {
            const QFileInfo modele(cible);
            const QString code = platform::Nom_fichier_nettoye(f.code_gestion);
            // Every "*" of the file name is replaced, but none in the folder: "W*.TXT" with code
            // A12 gives "WA12.TXT".
            const QString nom = modele.fileName().replace(QLatin1Char('*'), code);
            // The code is tested by itself as well as inside the name, because the fixed text
            // around it could make an unusable code look acceptable.
            if (!platform::Nom_fichier_acceptable(code) || !platform::Nom_fichier_acceptable(nom)) {
                toutes = Refuse_formule(f, QStringLiteral("son code \"") + f.code_gestion +
                                               QStringLiteral("\" ne peut pas nommer son fichier WUP !"));
                continue;
            }
            chemin = platform::Avec_separateur_final(modele.path()) + nom;
        }
        // A new buffer for each formula: one that is refused leaves nothing behind in the bytes of
        // the file it would have joined.
        Fichier_formules fichier;
        if (!Ajoute_formule_WUP(f, fichier)) {
            toutes = false;
            continue;
        }
        // Without a "*" all formulas share one path and are joined in reading order. With it, two
        // codes that give the same cleaned name also share a file, so the second does not
        // overwrite the first.
        auto it = std::find_if(fichiers.begin(), fichiers.end(), [&](const auto& e) { return e.chemin == chemin; });
        if (it == fichiers.end()) it = fichiers.insert(fichiers.end(), Fichier_wup{chemin, {}, {}});
        it->octets += fichier.octets;
        it->formules.push_back(&f);
    }

    const QFileInfo info(cible);
    QDir dossier = info.dir();
    // The target's file name serves as the filter, so "W*.TXT" also finds files of formulas that
    // are not in this send, and they are deleted with the others.
    const QStringList anciens = dossier.entryList({info.fileName()}, QDir::Files);
    for (const QString& nom : anciens) {
        const QString chemin = dossier.filePath(nom);
        // The first file that resists ends the transfer before anything new is written; those
        // already deleted in this loop stay deleted.
        if (platform::Fichier_protege(chemin) || !platform::Efface_fichier(chemin)) {
            const QString texte =
                QStringLiteral("Le fichier destination ") + cible + QStringLiteral(" est bloqué par WUP !");
            Ecrit_journal(texte);
            // An automatic transfer only journals the text, as a message box would hold it up
            // until someone answers.
            if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
            return false;
        }
    }
    // Every file written is listed: the dispatcher sends and mails each one.
    QStringList ecrits;
    for (const auto& fichier : fichiers) {
        if (!Ecrit_fichier_formules(fichier.chemin, fichier.octets)) {
            toutes = false;
            continue;
        }
        // Noted only once the file is written, so formulas of a failed file are not counted as
        // delivered.
        for (const Type_formule* f : fichier.formules) Note_livree(*f, fichier.chemin);
        ecrits << fichier.chemin;
    }
    Fixe_fichiers_joints(ecrits);
    // A send that wrote no file is a failure too, even when no formula was refused, as with an
    // empty list of formulas.
    return toutes && !ecrits.isEmpty();
}

}  // namespace formats
