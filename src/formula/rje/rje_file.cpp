#include "formula/rje/rje_file.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "factories/record/factory_record.h"
#include "formula/formulation/schema_lookups.h"
#include "foundation/databases/connections.h"
#include "foundation/services/date_helpers.h"
#include "foundation/services/text_helpers.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"
#include "platform/text/textfile.h"
#include "platform/text/windows_lines.h"
#include "platform/ui/messages.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

// ---------------------------------------------------------------------------------------------
// The description of the records, shared by the writer and the reader.

enum Type_enregistrement : int { Entete = 1, Identification = 2, Codes = 3, Ligne = 4, Nutriments = 5, Raison = 6 };

constexpr int largeur_contenu = 79;  // fixed layout (and record 1): the type digit is column 80

// Both number patterns ("##0.0000" and "###0.0000") give at least one integer digit and four
// decimals: Quatre_decimales_rje.

// Record 1.
constexpr int r1_systeme = 17, r1_usine = 15, r1_code_gestion = 10;
const QString r1_nom_court_fixe = QStringLiteral(",IBM PC TEST,");
// Record 2: fields 1 number, 2 version, 3 name, 4 lines, 5 nutrients, 6 total, 7 date, 8 "PR".
constexpr int r2_numero = 9, r2_version_38 = 4, r2_nom_fixe = 24, r2_nb = 4, r2_total = 9;
enum { c2_numero = 1, c2_version = 2, c2_nom = 3, c2_total = 6, c2_date = 7 };
// Record 3: fields 1 sale price or base code, 2 cost price or supplementation code, 3 margin,
// 4 the fixed "0.000", 5 batch, 6 management code, 7 displayed version, 8 factory code,
// 9 compatibility code.
constexpr int r3_a = 12, r3_b = 11, r3_marge = 11, r3_batch = 9, r3_version = 4;
const QString r3_fixe = QStringLiteral("      0.000,");
enum { c3_a = 1, c3_b = 2, c3_batch = 5, c3_gestion = 6, c3_version = 7, c3_usine = 8, c3_compatibilite = 9 };
// Record 4: fields 1 raw material, 2 percentage, 3 name, 4-5 fixed zeros, 6-8 codes (9: a fourth
// code that the writer never puts but the reader takes).
constexpr int r4_numero = 10, r4_pourcentage = 9, r4_nom = 24, r4_zero = 9;
enum { c4_numero = 1, c4_pourcentage = 2, c4_nom = 3, c4_usine = 6, c4_gestion = 7, c4_code_3 = 8, c4_code_4 = 9 };
// Records 5.
constexpr int r5_nom_fixe = 8, r5_valeur_fixe = 11;
constexpr std::string_view volume = "[VOLUME]";
const QString r5_volume_fixe = QStringLiteral(" [VOLUME],   100.0000,");
const QString r5_volume_libre = QStringLiteral(" [VOLUME],100.0000,");
// Record 6: fields separated by TAB; comments carry their line breaks as this mark.
const QString marque_saut = QStringLiteral("<CR><LF>");

QString F4(double x) { return Quatre_decimales_rje(x); }
QString P(double x) { return Quatre_decimales_rje(x); }
QString L(const QString& x, int n) { return foundation::Cadre_gauche(x, int16_t(n)); }
QString R(const QString& x, int n) { return foundation::Cadre_droite(x, int16_t(n)); }

// A price as the writer puts it in record 3: a number with four decimals. Anything else there is a
// code.
bool Forme_prix(const QString& texte) {
    static const QRegularExpression prix(QStringLiteral("^-?[0-9]+\\.[0-9]{4}$"));
    return prix.match(texte).hasMatch();
}

// Record 3 carries the base and supplementation codes in place of the prices. A formula read back
// from a file whose record 3 held prices has no base code: written again, it keeps its prices, even
// when its long management code gave it a supplementation code on reading.
bool Codes_dans_enregistrement_3(const Type_formule& f) {
    return !f.code_usine_base.isEmpty() && (!f.code_supplementation.isEmpty() || f.code_usine_base != f.code_usine);
}

QString Complete(const QString& contenu, int type, bool fixe) {
    return (fixe ? L(contenu, largeur_contenu) : contenu) + QString::number(type);
}

// The same on a line built in place.
void Termine(QString& ligne, int type, bool fixe) {
    if (fixe) ligne.resize(largeur_contenu, QLatin1Char(' '));
    ligne += QChar(u'0' + type);
}

// What the split of a line needs of a text, as UTF-16 or as the file's bytes.
bool Blanc(QChar c) { return c == QLatin1Char(' '); }
bool Blanc(char c) { return c == ' '; }
bool Nul(QChar c) { return c == QChar(u'\0'); }
bool Nul(char c) { return c == '\0'; }
QStringView Tranche(QStringView texte, qsizetype debut, qsizetype taille) { return texte.sliced(debut, taille); }
std::string_view Tranche(std::string_view texte, qsizetype debut, qsizetype taille) {
    return {texte.data() + debut, size_t(taille)};
}
qsizetype Position(QStringView texte, QChar c) { return texte.indexOf(c); }
qsizetype Position(std::string_view texte, char c) {
    const size_t k = texte.find(c);
    return k == std::string_view::npos ? -1 : qsizetype(k);
}

// A text without its leading and trailing blanks; tabs are data and stay. Inline: the reader
// takes a formula's fields through it by the hundred.
template <class Vue>
[[gnu::always_inline]] inline Vue Sans_blancs(Vue texte) {
    qsizetype debut = 0, fin = qsizetype(texte.size());
    while (debut < fin && Blanc(texte[debut])) ++debut;
    while (fin > debut && Blanc(texte[fin - 1])) --fin;
    return Tranche(texte, debut, fin - debut);
}

// ---------------------------------------------------------------------------------------------
// Texts as one record carries them. A line break inside a field would end the record there: the
// rest of the formula would be read under another record type, or as another formula. Every
// control character of a text becomes a blank (a TAB stays where it separates nothing); a
// separator inside a name is replaced as the format has always done, and a code that holds one is
// refused, since the factory would get another code.

bool Controle(QChar c) { return c.unicode() < 0x20; }

// The text with its control characters (TAB aside when `tab_garde`) made blanks and, when
// `virgule` is not NUL, its commas replaced by it. Texts that need nothing are shared, not copied.
QString Texte_champ(const QString& texte, bool tab_garde, QChar virgule = QChar(u'\0')) {
    qsizetype k = 0;
    const qsizetype n = texte.size();
    const QChar* c = texte.constData();
    for (; k < n; ++k) {
        if ((Controle(c[k]) && !(tab_garde && c[k] == QLatin1Char('\t'))) ||
            (virgule != QChar(u'\0') && c[k] == QLatin1Char(',')))
            break;
    }
    if (k == n) return texte;
    QString r = texte;
    for (QChar& x : r) {
        if (Controle(x) && !(tab_garde && x == QLatin1Char('\t')))
            x = QLatin1Char(' ');
        else if (virgule != QChar(u'\0') && x == QLatin1Char(','))
            x = virgule;
    }
    return r;
}

// A name (commas replaced) or a code (commas refused beforehand) in records 1 to 5.
QString Nom_rje(const QString& texte, QChar virgule) { return Texte_champ(texte, true, virgule); }
QString Code_rje(const QString& texte) { return Texte_champ(texte, true); }
// A field of record 6, whose fields are separated by TABs: the last one may keep its own.
QString Champ_raison(const QString& texte, bool dernier) { return Texte_champ(texte, dernier); }
// A comment: its line breaks written as the "<CR><LF>" mark, as the formula reader stores them,
// and any other line feed or carriage return made a blank.
QString Commentaire_rje(const QString& texte, bool dernier) {
    return Champ_raison(texte.contains(QLatin1Char('\r')) ? Commentaire_sur_une_ligne(texte) : texte, dernier);
}

// A line's fields as views of the line (see Decoupe_ligne_champs), of its text or of its bytes: the
// reader copies out only the fields it keeps as texts. The fields past nb_champs are not written
// by a split: a reused split keeps them from the line before.
template <class Vue>
struct Champs_vues {
    int16_t nb_champs = 0;
    std::array<Vue, 21> champs{};
    bool trop_de_champs = false;
    // After a split stopped at its field count: the line from the next field on (empty when
    // the line ends there).
    Vue suite{};
    // Field k, empty past the line's last field.
    Vue operator[](int k) const { return k <= nb_champs ? champs[size_t(k)] : Vue(); }
};

// With `arret` (1 to 19), the split stops once that many fields are cut, the rest of the line in
// r.suite; 0 splits the whole line.
template <class Vue, class Car>
void Decoupe_vues(Vue reste, Car separateur, bool ligne_entiere, Champs_vues<Vue>& r, int arret = 0) {
    r.nb_champs = 0;
    r.trop_de_champs = false;
    r.suite = Vue();
    if (!ligne_entiere && !reste.empty()) {
        qsizetype fin = qsizetype(reste.size()) - 1;
        while (fin > 0 && Blanc(reste[fin - 1])) --fin;
        reste = Tranche(reste, 0, fin);
    }
    if (reste.empty()) return;
    for (;;) {
        if (r.nb_champs == 20) {
            r.trop_de_champs = true;
            return;
        }
        ++r.nb_champs;
        const qsizetype virgule = Position(reste, separateur);
        if (virgule < 0) {
            r.champs[size_t(r.nb_champs)] = Sans_blancs(reste);
            return;
        }
        r.champs[size_t(r.nb_champs)] = Tranche(reste, 0, virgule);
        const qsizetype taille = qsizetype(reste.size());
        if (virgule == taille - 1) return;
        qsizetype suite = virgule + 1;
        if (Nul(reste[suite])) ++suite;
        reste = Sans_blancs(Tranche(reste, suite, taille - suite));
        if (reste.empty()) return;
        if (r.nb_champs == arret) {
            r.suite = reste;
            return;
        }
    }
}

}  // namespace

namespace {

// The characters of Quatre_decimales_rje written into `tampon`, their count returned; 0 for a
// number that takes the general path (not finite, or of more than 40 integer digits).
int Quatre_decimales_tampon(double x, char (&tampon)[64]) {
    // As the run time's Format (platform::Chiffres_arrondis), with a point whatever the regional
    // settings; a negative value keeps its sign even when it rounds to zero.
    if (!std::isfinite(x)) return 0;
    std::string entiers, decimales;
    platform::Chiffres_arrondis(x, 4, entiers, decimales);
    if (entiers.size() > 40) return 0;
    char* r = tampon;
    if (x < 0) *r++ = '-';
    if (entiers.empty()) *r++ = '0';
    r = std::copy(entiers.begin(), entiers.end(), r);
    *r++ = '.';
    r = std::copy(decimales.begin(), decimales.end(), r);
    return int(r - tampon);
}

// Pieces of a record appended to its line in place (the records 4 and 5 make most of a file):
// a text cut or padded with blanks to its width, on the left (`a_gauche`) or the right, or as it
// is (`tel_quel`).
constexpr int tel_quel = -1;
template <class Vue>
void Ajoute_cadre(QString& ligne, Vue texte, int largeur, bool a_gauche) {
    if (largeur == tel_quel) {
        ligne += texte;
        return;
    }
    if (texte.size() >= largeur) {
        ligne += texte.left(largeur);
        return;
    }
    const qsizetype blancs = largeur - texte.size();
    if (!a_gauche) ligne.resize(ligne.size() + blancs, QLatin1Char(' '));
    ligne += texte;
    if (a_gauche) ligne.resize(ligne.size() + blancs, QLatin1Char(' '));
}

void Ajoute_entier(QString& ligne, qint64 x, int largeur = tel_quel) {
    char t[24];
    Ajoute_cadre(ligne, QLatin1String(t, std::to_chars(t, t + sizeof t, x).ptr), largeur, false);
}

// A number with four decimals (Quatre_decimales_rje), right-aligned in `largeur`.
void Ajoute_decimal(QString& ligne, double x, int largeur = tel_quel) {
    char t[64];
    if (const int n = Quatre_decimales_tampon(x, t))
        Ajoute_cadre(ligne, QLatin1String(t, n), largeur, false);
    else
        Ajoute_cadre(ligne, QStringView(Quatre_decimales_rje(x)), largeur, false);
}

}  // namespace

QString Quatre_decimales_rje(double x) {
    char t[64];
    const int n = Quatre_decimales_tampon(x, t);
    return n ? QString::fromLatin1(t, n) : platform::Format_nombre(x, QStringLiteral("##0.0000"));
}

bool Champ_prix_rje(const QString& champ) { return Forme_prix(champ.trimmed()); }

QString Separateur_rje() {
    return platform::Val(factories::usine.CODE_USINE_ORBEN) == 71 ? QStringLiteral(",") + QChar(u'\0')
                                                                  : QStringLiteral(",");
}

QString Message_fichier_rje(const QString& chemin, const QString& separateur) {
    return QStringLiteral("Impossible de créer le fichier '") + chemin + separateur +
           QStringLiteral(
               "\rSoit le répertoire n'existe pas, soit le fichier existe et est utilisé.\r"
               "Contrôlez cela et recommencez !");
}

Type_champs_ligne Decoupe_ligne_rje(const QString& ligne, bool ligne_entiere) {
    return Decoupe_ligne_champs(ligne, QLatin1Char(','), ligne_entiere);
}

Type_champs_ligne Decoupe_ligne_champs(const QString& ligne, QChar separateur, bool ligne_entiere) {
    Champs_vues<QStringView> vues;
    Decoupe_vues(QStringView(ligne), separateur, ligne_entiere, vues);
    Type_champs_ligne r;
    r.nb_champs = vues.nb_champs;
    r.trop_de_champs = vues.trop_de_champs;
    for (int k = 1; k <= vues.nb_champs; ++k) r.champs[size_t(k)] = vues.champs[size_t(k)].toString();
    return r;
}

std::vector<QString> Lignes_formule_rje(Type_formule& formule, int32_t numero, int32_t version_interne,
                                        bool format_libre) {
    const bool fixe = !format_libre;
    const QString s = Separateur_rje();
    const auto& usine = factories::usine;
    std::vector<QString> lignes;
    lignes.reserve(size_t(formule.nb_lignes) + size_t(formule.nb_nutriments) / 3 + 6);
    const QChar blanc(u' ');

    // Record 1.
    QString r1;
    if (numero != 0 && version_interne != 0) {
        r1 = QStringLiteral(" ") +
             L(Nom_rje(Renvoie_nom_systeme(int32_t(platform::Val(formule.systeme))), blanc), r1_systeme) + s +
             L(Nom_rje(Renvoie_nom_usine_production(Renvoie_numero_usine_production(numero, version_interne)), blanc),
               r1_usine);
    } else {
        r1 = L(Nom_rje(usine.NOM_USINE, blanc), r1_systeme) + s + QString(r1_usine, QLatin1Char(' '));
    }
    r1 += fixe ? r1_nom_court_fixe : s + Nom_rje(formule.nom_court, QLatin1Char('-')) + s;
    r1 += L(Nom_rje(usine.CODE_USINE_GESTION, blanc), r1_code_gestion);
    lignes.push_back(Complete(r1, Entete, true));

    // Record 2: the cleaned name goes back into the record; the record's own copy has no comma.
    formule.nom =
        Texte_champ(QString(formule.nom).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), false).trimmed();
    const QString nom = QString(formule.nom).replace(QLatin1Char(','), QLatin1Char('-'));
    const QString version = usine.CODE_USINE_ORBEN == QStringLiteral("38")
                                ? R(QString::number(formule.indice_version), r2_version_38)
                                : QString::number(formule.version_interne);
    const QString r2 = QStringLiteral(" ") + R(QString::number(formule.numero), r2_numero) + s + version + s +
                       (fixe ? L(nom, r2_nom_fixe) : nom) + s + R(QString::number(formule.nb_lignes), r2_nb) + s +
                       R(QString::number(formule.nb_nutriments), r2_nb) + s + R(F4(formule.total), r2_total) + s +
                       foundation::Formate_date_oracle(formule.date_validation.date()) + QStringLiteral(",PR");
    lignes.push_back(Complete(r2, Identification, fixe));

    // Record 3.
    const bool codes = Codes_dans_enregistrement_3(formule);
    QString r3 = R(codes ? Code_rje(formule.code_usine_base) : P(formule.prix_vente), r3_a) + s +
                 R(codes ? Code_rje(formule.code_supplementation) : P(formule.prix_revient), r3_b) + s +
                 R(P(formule.prix_vente - formule.prix_revient), r3_marge) + s + r3_fixe +
                 R(P(formule.taille_batch), r3_batch) + s + Code_rje(formule.code_gestion) + s +
                 R(QString::number(formule.indice_version), r3_version) + s + Code_rje(formule.code_usine);
    if (!formule.code_compatibilite.isEmpty()) r3 += s + Code_rje(formule.code_compatibilite);
    lignes.push_back(Complete(r3, Codes, fixe));

    // Records 4, each built in place.
    const QString zero = R(QStringLiteral("0.0000"), r4_zero);
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const Type_ligne_mp& l = formule.lignes[size_t(i)];
        QString r4;
        r4.reserve(largeur_contenu + 1 + l.code_usine_mp.size() + l.code_gestion_mp.size() + l.code_mp_3.size());
        Ajoute_entier(r4, l.numero_mp, r4_numero);
        r4 += s;
        Ajoute_decimal(r4, l.pourcentage, r4_pourcentage);
        r4 += s;
        Ajoute_cadre(r4, QStringView(Nom_rje(l.nom_mp, blanc)), r4_nom, true);
        r4 += s;
        r4 += zero;
        r4 += s;
        r4 += zero;
        r4 += s;
        r4 += Code_rje(l.code_usine_mp);
        r4 += s;
        r4 += Code_rje(l.code_gestion_mp);
        r4 += s;
        r4 += Code_rje(l.code_mp_3);
        Termine(r4, Ligne, fixe);
        lignes.push_back(std::move(r4));
    }

    // Records 5: the volume and nutrients 1 and 2, then three nutrients a record.
    QString r5 = fixe ? r5_volume_fixe : r5_volume_libre;
    for (int i = 1; i <= formule.nb_nutriments; ++i) {
        const Type_nutriment& n = formule.nutriments[size_t(i)];
        if (i > 2 && i % 3 == 0) {
            r5.clear();
            r5.reserve(largeur_contenu + 1);
            r5 += QLatin1Char(' ');
        }
        const QString nom_nutriment = Nom_rje(n.nom_nutriment, blanc);
        if (fixe) {
            Ajoute_cadre(r5, QStringView(nom_nutriment), r5_nom_fixe, true);
            r5 += s;
            Ajoute_decimal(r5, n.valeur, r5_valeur_fixe);
        } else {
            r5 += nom_nutriment;
            r5 += QLatin1Char('[');
            Ajoute_entier(r5, n.numero_nutriment);
            r5 += QLatin1String("],");
            Ajoute_decimal(r5, n.valeur);
        }
        const bool fin = (i + 1) % 3 == 0 || i == formule.nb_nutriments;
        if (!fin || i == 1) r5 += s;
        if (fin) {
            Termine(r5, Nutriments, fixe);
            lignes.push_back(std::move(r5));
            r5 = QString();
        }
    }
    if (formule.nb_nutriments == 0) lignes.push_back(Complete(r5, Nutriments, fixe));

    // Record 6: always on one line, its four fields separated by TABs.
    const QChar tab(u'\t');
    lignes.push_back(Complete(QStringLiteral(" ") + Champ_raison(formule.code_raison, false) + tab +
                                  Champ_raison(formule.libelle_raison, false) + tab +
                                  Commentaire_rje(formule.commentaire, false) + tab +
                                  Commentaire_rje(formule.commentaire_2, true),
                              Raison, fixe));
    return lignes;
}

QString Refus_formule_rje(const Type_formule& formule, bool format_libre) {
    // This runs for every formula written: nothing is formatted or built unless a field is wrong.
    const QChar virgule(u',');
    const auto code = [](const QString& c, const QString& quoi) {
        return quoi + QStringLiteral(" \"") + c + QStringLiteral("\" contient une virgule");
    };
    // Codes: a comma would move every later field of the record.
    if (formule.code_gestion.contains(virgule)) return code(formule.code_gestion, QStringLiteral("le code de gestion"));
    if (formule.code_usine.contains(virgule)) return code(formule.code_usine, QStringLiteral("le code usine"));
    if (formule.code_compatibilite.contains(virgule))
        return code(formule.code_compatibilite, QStringLiteral("le code de compatibilité"));
    const bool codes = Codes_dans_enregistrement_3(formule);
    if (codes && formule.code_usine_base.contains(virgule))
        return code(formule.code_usine_base, QStringLiteral("le code de la formule de base"));
    if (codes && formule.code_supplementation.contains(virgule))
        return code(formule.code_supplementation, QStringLiteral("le code de supplémentation"));
    const auto ligne = [](int i) { return QStringLiteral(" de la ligne ") + QString::number(i); };
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const Type_ligne_mp& l = formule.lignes[size_t(i)];
        if (l.code_usine_mp.contains(virgule)) return code(l.code_usine_mp, QStringLiteral("le code usine") + ligne(i));
        if (l.code_gestion_mp.contains(virgule))
            return code(l.code_gestion_mp, QStringLiteral("le code de gestion") + ligne(i));
        if (l.code_mp_3.contains(virgule)) return code(l.code_mp_3, QStringLiteral("le troisième code") + ligne(i));
    }

    // Numbers: a field cuts an over-long value to its first characters, which may read as another
    // number. Cut digits that change nothing (the last zero of a batch of 10 000 kg) are fine. A
    // value well inside its field is not even formatted.
    const auto decimal_tient = [](double x, int largeur) {
        static constexpr double puissances[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
        if (!std::isfinite(x)) return false;
        if (largeur - 6 < 0 || largeur - 6 > 10 || std::fabs(x) < puissances[largeur - 6]) return true;
        const QString texte = F4(x);
        return texte.size() <= largeur || platform::Val(texte.left(largeur)) == platform::Val(texte);
    };
    const auto decimal = [](double x, const QString& quoi) {
        if (!std::isfinite(x)) return quoi + QStringLiteral(" n'est pas un nombre");
        return quoi + QStringLiteral(" (") + F4(x) + QStringLiteral(") ne tient pas dans son champ");
    };
    const auto entier_tient = [](int64_t x, int largeur) { return QString::number(x).size() <= largeur; };
    const auto entier = [](int64_t x, const QString& quoi) {
        return quoi + QStringLiteral(" (") + QString::number(x) + QStringLiteral(") ne tient pas dans son champ");
    };
    if (!entier_tient(formule.numero, r2_numero)) return entier(formule.numero, QStringLiteral("le numéro de formule"));
    if (factories::usine.CODE_USINE_ORBEN == QStringLiteral("38") &&
        !entier_tient(formule.indice_version, r2_version_38))
        return entier(formule.indice_version, QStringLiteral("la version"));
    if (!decimal_tient(formule.total, r2_total)) return decimal(formule.total, QStringLiteral("le total"));
    if (!codes && !decimal_tient(formule.prix_vente, r3_a))
        return decimal(formule.prix_vente, QStringLiteral("le prix de vente"));
    if (!codes && !decimal_tient(formule.prix_revient, r3_b))
        return decimal(formule.prix_revient, QStringLiteral("le prix de revient"));
    if (!decimal_tient(formule.taille_batch, r3_batch))
        return decimal(formule.taille_batch, QStringLiteral("la taille de batch"));
    if (!entier_tient(formule.indice_version, r3_version))
        return entier(formule.indice_version, QStringLiteral("la version affichée"));
    // Without a displayed version the file is read back with the internal one in its place: it must
    // be one a displayed version can be.
    if (formule.indice_version == 0 && (formule.version_interne < std::numeric_limits<int16_t>::min() ||
                                        formule.version_interne > std::numeric_limits<int16_t>::max()))
        return QStringLiteral("la version (") + QString::number(formule.version_interne) +
               QStringLiteral(") ne tient pas à la place de la version affichée, qui manque");
    for (int i = 1; i <= formule.nb_lignes; ++i) {
        const Type_ligne_mp& l = formule.lignes[size_t(i)];
        if ((l.numero_mp < 0 || l.numero_mp > 999999999) && !entier_tient(l.numero_mp, r4_numero))
            return entier(l.numero_mp, QStringLiteral("le numéro de matière") + ligne(i));
        if (!decimal_tient(l.pourcentage, r4_pourcentage))
            return decimal(l.pourcentage, QStringLiteral("le pourcentage") + ligne(i));
    }
    for (int i = 1; i <= formule.nb_nutriments; ++i) {
        const Type_nutriment& n = formule.nutriments[size_t(i)];
        if (!decimal_tient(n.valeur, format_libre ? 1000 : r5_valeur_fixe))
            return decimal(n.valeur, QStringLiteral("la valeur du nutriment ") + n.nom_nutriment);
    }
    return {};
}

bool Ecrit_formule_rje(Type_formule& formule, const QString& chemin, bool ajout, int32_t numero,
                       int32_t version_interne, bool format_libre, bool kaplund) {
    if (const QString refus = Refus_formule_rje(formule, format_libre); !refus.isEmpty()) {
        const QString texte = QStringLiteral("La formule ") + QString::number(formule.numero) + QStringLiteral(" (") +
                              formule.nom.simplified() + QStringLiteral(") n'est pas écrite dans le fichier ") +
                              chemin + QStringLiteral(" : ") + refus + QStringLiteral(" !");
        Ecrit_journal(texte);
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte);
        return false;
    }
    const std::vector<QString> lignes = Lignes_formule_rje(formule, numero, version_interne, format_libre);
    // Records 1 to 5 and 6 are written together: the KAPLUND file comes in between.
    if (kaplund && Ecrit_fichier_KAPLUND) Ecrit_fichier_KAPLUND(formule);
    const QStringList texte(lignes.begin(), lignes.end());
    const bool ecrit = ajout ? platform::Ajoute_lignes_windows_entieres(chemin, texte)
                             : platform::Ecrit_fichier_windows(chemin, texte);
    if (!ecrit) {
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE)
            platform::MsgBox(Message_fichier_rje(chemin, Separateur_rje()));
        return false;
    }
    return true;
}

namespace {

QString Remet_sauts(QString texte) { return texte.replace(marque_saut, QStringLiteral("\r\n")); }

void Lit_raison(Type_formule& f, const QString& texte) {
    const QStringList parties = texte.split(QLatin1Char('\t'));
    f.code_raison = parties.value(0);
    f.libelle_raison.clear();
    f.commentaire.clear();
    f.commentaire_2.clear();
    if (parties.size() < 3) return;
    f.libelle_raison = parties.at(1);
    f.commentaire = Remet_sauts(parties.at(2));
    if (parties.size() > 3) f.commentaire_2 = Remet_sauts(parties.mid(3).join(QLatin1Char('\t')));
}

// Pair count of a record 5: half the fields rounded to the nearest, a half to the even one.
int Nb_paires(int nb_champs) {
    const int moitie = nb_champs / 2;
    return nb_champs % 2 != 0 && moitie % 2 != 0 ? moitie + 1 : moitie;
}

// A piece of the file as its Windows-1252 bytes: the reader splits lines and fields and reads
// numbers on the bytes (every byte decodes to one UTF-16 unit, and the characters the split and
// Val look at are ASCII, which no other byte decodes to), and decodes only the texts it keeps.
using Octets = std::string_view;

QString Texte(Octets octets) {
    QString texte;
    if (!octets.empty()) platform::Decode_windows(octets.data(), qsizetype(octets.size()), texte);
    return texte;
}

// The leading number of a piece (0 when none), as Val reads its text.
double Valeur(Octets octets) { return platform::Val_windows(octets.data(), qsizetype(octets.size())); }

// A piece of the file (a text, a line's end, a date) mixed eight bytes at a time.
uint64_t Hache(Octets octets) {
    constexpr uint64_t k = 0x9E3779B97F4A7C15;
    const char* p = octets.data();
    const size_t n = octets.size();
    uint64_t h = n * k, mot = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::memcpy(&mot, p + i, 8);
        h = (h ^ mot) * k;
        h ^= h >> 32;
    }
    for (mot = 0; i < n; ++i) mot = mot << 8 | uchar(p[i]);
    h = (h ^ mot) * k;
    return h ^ h >> 32;
}

// An open table of values by non-empty bytes: hashes, keys and values side by side. A free entry
// has an empty key.
template <class Valeur>
class Table_octets {
public:
    struct Entree {
        uint64_t hache = 0;
        Octets cle{};
        Valeur valeur{};
    };

    // The entry of these bytes, or the free one where they would go.
    Entree& Place(Octets octets, uint64_t hache) {
        for (size_t i = hache & (entrees.size() - 1);; i = (i + 1) & (entrees.size() - 1)) {
            Entree& e = entrees[i];
            if (e.cle.empty() || (e.hache == hache && e.cle == octets)) return e;
        }
    }
    // Fills the free entry Place gave (which this may move), and gives its value. The key's bytes
    // must outlive the table.
    Valeur Remplit(Entree& e, uint64_t hache, Octets cle, Valeur valeur) {
        e = {hache, cle, std::move(valeur)};
        Valeur copie = e.valeur;
        if (++nombre * 2 > entrees.size()) Agrandit();
        return copie;
    }

private:
    void Agrandit() {
        std::vector<Entree> anciennes(entrees.size() * 2);
        anciennes.swap(entrees);
        for (Entree& e : anciennes) {
            if (e.cle.empty()) continue;
            size_t i = e.hache & (entrees.size() - 1);
            while (!entrees[i].cle.empty()) i = (i + 1) & (entrees.size() - 1);
            entrees[i] = std::move(e);
        }
    }

    std::vector<Entree> entrees = std::vector<Entree>(1024);  // a power of two, at most half full
    size_t nombre = 0;
};
using Table_textes = Table_octets<QString>;

// The short texts of the files read back, decoded once for the life of the program: the same raw
// materials, nutrients and codes come back in every formula of every send, and a send reads its
// file once for each of its drivers. Each text is kept once, in blocks that are never freed nor
// moved, and the formulas hold it without a count of references (QString::fromRawData): copying
// such a text or dropping it costs nothing, where each of a formula's hundreds of texts took an
// atomic operation at each. Only texts of a name's length are kept, up to a cap in all (far above
// what a group's raw materials and nutrients need): past it, a reading decodes its texts for
// itself as before.
class Textes_permanents {
public:
    // Never destroyed: records that outlive main's return (program-wide ones) may still hold
    // its texts while the program's static objects are destroyed.
    static Textes_permanents& Instance() {
        static Textes_permanents* const textes = new Textes_permanents;
        return *textes;
    }
    // The kept text of these bytes, or a null text when it is not kept. The table is the
    // program's, guarded for each look-up (never for a whole reading, which may show a message
    // and let other work run meanwhile); the kept texts themselves never change.
    QString Texte_de(Octets octets, uint64_t hache) {
        const std::lock_guard<std::mutex> garde(verrou);
        Table_textes::Entree& e = table.Place(octets, hache);
        if (!e.cle.empty()) return e.valeur;
        if (octets.size() > taille_max_texte || pris + octets.size() * 3 + 2 > cap) return {};
        QString decode;
        platform::Decode_windows(octets.data(), qsizetype(octets.size()), decode);
        const size_t unites = size_t(decode.size()) + 1;  // the text and its NUL
        char16_t* texte = static_cast<char16_t*>(Prend(unites * sizeof(char16_t), alignof(char16_t)));
        std::memcpy(texte, decode.utf16(), unites * sizeof(char16_t));
        char* cle = static_cast<char*>(Prend(octets.size(), 1));
        std::memcpy(cle, octets.data(), octets.size());
        pris += unites * sizeof(char16_t) + octets.size();
        return table.Remplit(e, hache, Octets(cle, octets.size()),
                             QString::fromRawData(reinterpret_cast<const QChar*>(texte), decode.size()));
    }

private:
    static constexpr size_t taille_max_texte = 120;
    static constexpr size_t cap = size_t(4) << 20;  // bytes of texts and keys
    static constexpr size_t taille_bloc = size_t(64) << 10;

    void* Prend(size_t taille, size_t alignement) {
        size_t debut = (utilise + alignement - 1) & ~(alignement - 1);
        if (blocs.empty() || debut + taille > taille_bloc) {
            blocs.push_back(std::make_unique<char[]>(taille_bloc));
            debut = 0;
        }
        utilise = debut + taille;
        return blocs.back().get() + debut;
    }

    std::mutex verrou;
    Table_textes table;
    std::vector<std::unique_ptr<char[]>> blocs;
    size_t utilise = 0;
    size_t pris = 0;
};

// The texts of one reading: the program's kept ones, else decoded once for this reading (their
// keys are views of the file's bytes, which the reading keeps to its end).
class Textes_partages {
public:
    Textes_partages() : permanents(Textes_permanents::Instance()) {}

    QString operator()(Octets octets) {
        if (octets.empty()) return {};
        const uint64_t hache = Hache(octets);
        QString texte = permanents.Texte_de(octets, hache);
        if (!texte.isNull()) return texte;
        Table_textes::Entree& e = locaux.Place(octets, hache);
        if (!e.cle.empty()) return e.valeur;
        return locaux.Remplit(e, hache, octets, Texte(octets));
    }

private:
    Textes_permanents& permanents;
    Table_textes locaux;
};

// The line of a file that starts at `debut`, which moves past it: split at LF (as
// platform::Lit_lignes_windows splits them), without the CR before its LF and without its trailing
// blanks.
Octets Ligne_suivante(Octets fichier, size_t& debut) {
    const char* const d = fichier.data();
    const void* lf = std::memchr(d + debut, '\n', fichier.size() - debut);
    const size_t fin = lf ? size_t(static_cast<const char*>(lf) - d) : fichier.size();
    size_t taille = fin - debut;
    if (lf && taille > 0 && d[fin - 1] == '\r') --taille;
    while (taille > 0 && d[debut + taille - 1] == ' ') --taille;
    const Octets ligne(d + debut, taille);
    debut = fin + 1;
    return ligne;
}

// The record type of a line without its trailing blanks: its last character as a digit, else 0.
int Type_ligne(Octets ligne) {
    const char c = ligne.empty() ? ' ' : ligne.back();
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// The room of the file's bytes, kept from one reading to the next: a send's file is read back by
// each of its drivers, and a fresh buffer of tens of megabytes would be mapped and faulted in at
// each. It holds as much as the largest file read, for the life of the thread. A reading started
// while another is under way on the same thread (from a message's event loop) gets a buffer of
// its own: the first one's views of its bytes stay valid.
struct Tampon_rje {
    QByteArray octets;
    bool pris = false;
};
thread_local Tampon_rje tampon_rje;

}  // namespace

int16_t Decharge_fichier_rje(const QString& chemin) {
    Ecrit_journal(QStringLiteral("Je décharge le fichier ") + chemin + QStringLiteral("..."));
    // Lines and fields are cut and numbers read on the file's bytes: only the texts the formulas
    // keep are decoded, once each (Textes_partages).
    QByteArray propre;
    const bool tampon_libre = !tampon_rje.pris;
    QByteArray& octets = tampon_libre ? tampon_rje.octets : propre;
    struct Rend {
        bool pris;
        ~Rend() {
            if (pris) tampon_rje.pris = false;
        }
    } rend{tampon_libre};
    if (tampon_libre) tampon_rje.pris = true;
    if (!platform::Lit_fichier_octets(chemin, octets)) {
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(Message_fichier_rje(chemin));
        return 0;
    }
    const Octets fichier(octets.constData(), size_t(octets.size()));
    // The room of the previous reading is used again: the formulas of a send are read back by
    // each of its drivers.
    std::vector<Type_formule> lues = std::move(formules_lues);
    // The formulas of this reading; the records past them are the previous reading's, filled
    // again in place (Remet_a_neuf) and dropped at the end when this reading has fewer.
    size_t nombre = 0;
    Textes_partages partage;
    QHash<QString, QString> numeros_systemes;
    Type_formule* f = nullptr;
    // A formula that does not fit the record is dropped whole once its record 1 has been met again.
    bool refusee = false;
    const auto Refuse = [&](const QString& raison) {
        if (refusee) return;
        refusee = true;
        const QString texte_message = QStringLiteral("La formule ") + QString::number(f->numero) +
                                      QStringLiteral(" du fichier ") + chemin + QStringLiteral(" ") + raison +
                                      QStringLiteral(", elle n'est pas reprise !");
        Ecrit_journal(texte_message);
        if (!foundation::configuration_site.TRANSFERT_AUTOMATIQUE) platform::MsgBox(texte_message);
    };
    const auto Ferme = [&] {
        if (f && refusee) --nombre;
        f = nullptr;
        refusee = false;
    };
    // The journal lines of every record are built only when the journal is written: a file read
    // back holds hundreds of records a formula.
    const bool journal = foundation::mode_debogage;
    // What was read before from the same bytes: a group's formulas list their nutrients in the
    // same order and their raw materials with the same texts, so most of a formula's fields are
    // bytes met in the formula before. Keys are views of the file's bytes.
    struct Textes_ligne {
        QString nom{}, usine{}, gestion{}, code_3{}, code_4{};
    };
    struct Memo_nutriment {
        Octets nom{};
        QString texte{};
        int32_t numero = 0;
    };
    Table_octets<Textes_ligne> memo_lignes;
    Table_octets<QDateTime> memo_dates;
    std::vector<Memo_nutriment> memo_nutriments(nb_max_nutriments + 2);
    Champs_vues<Octets> c;
    for (size_t debut = 0; debut < fichier.size();) {
        const Octets ligne = Ligne_suivante(fichier, debut);
        if (ligne.empty()) continue;
        const int type = Type_ligne(ligne);
        if (type == Entete) {
            Ferme();
            if (nombre == lues.size())
                lues.emplace_back();
            else
                Remet_a_neuf(lues[nombre]);
            f = &lues[nombre++];
        }
        // Records before the first header belong to no formula.
        if (!f || refusee || type < Entete || type > Raison) continue;
        if (type == Raison) {
            // Record 6 is one text cut at its TABs, commas included; the writer's leading blank goes.
            Octets raison = ligne.substr(0, ligne.size() - 1);
            while (!raison.empty() && raison.back() == ' ') raison.remove_suffix(1);
            if (!raison.empty() && raison.front() == ' ') raison.remove_prefix(1);
            Lit_raison(*f, Texte(raison));
            continue;
        }
        // A composition line whose texts are those of a line met before: its number and
        // percentage are cut, and the texts taken from that line without cutting them again.
        // The texts come from the fields after the percentage (`apres`, to the line's end): the
        // same bytes there as in a line read before give the same texts.
        const Textes_ligne* connus = nullptr;
        Octets apres;
        uint64_t hache_apres = 0;
        if (type == Ligne) {
            Decoupe_vues(ligne, ',', false, c, c4_pourcentage);
            if (!c.suite.empty()) {
                apres = Octets(c.suite.data(), size_t(ligne.data() + ligne.size() - c.suite.data()));
                hache_apres = Hache(apres);
                const auto& e = memo_lignes.Place(apres, hache_apres);
                if (!e.cle.empty()) connus = &e.valeur;
            }
        }
        if (!connus) Decoupe_vues(ligne, ',', false, c);
        if (c.trop_de_champs) {
            Refuse(QStringLiteral("a une ligne de plus de 20 champs"));
            continue;
        }
        const auto champ = [&](int k) { return c[k]; };
        const auto net = [&](int k) { return Sans_blancs(c[k]); };
        // A whole number that its field of the record cannot hold refuses the formula (its value
        // is not cut into another one). Decimal numbers read as doubles, finite (Val gives 0 for
        // what no double holds).
        const auto entier = [&]<class T>(Octets texte, const char* quoi, T& resultat) {
            const double v = std::trunc(Valeur(texte));
            if (v < double(std::numeric_limits<T>::min()) || v > double(std::numeric_limits<T>::max())) {
                Refuse(QStringLiteral("a un nombre hors limites (") + QString::fromUtf8(quoi) + QStringLiteral(" : ") +
                       Texte(Sans_blancs(texte)) + QLatin1Char(')'));
                return false;
            }
            resultat = T(v);
            return true;
        };
        switch (type) {
            case Entete:
                if (journal)
                    Ecrit_journal(QStringLiteral("Ligne 1 : ") + Texte(ligne) + QStringLiteral(", (") +
                                  Texte(champ(1)) + QStringLiteral(")"));
                if (factories::usine.TYPE_ORIGINE == QStringLiteral("ORBEN")) {
                    // One look-up a system name per reading, not per formula.
                    const QString nom_systeme = partage(net(1));
                    auto it = numeros_systemes.find(nom_systeme);
                    if (it == numeros_systemes.end())
                        it = numeros_systemes.insert(nom_systeme, QString::number(Renvoie_numero_systeme(nom_systeme)));
                    f->systeme = *it;
                } else {
                    f->systeme = partage(net(1));
                }
                f->nom_site_production = partage(champ(2));
                // The formula's own, as its name and codes below: seldom met in another formula,
                // so not kept for the program, whose kept texts are for what comes back formula
                // after formula (and would otherwise fill with a code for each formula ever read).
                f->nom_court = Texte(champ(3));
                Ecrit_journal(QStringLiteral("Ligne 1 analysée"));
                break;
            case Identification: {
                if (!entier(champ(c2_numero), "numéro de formule", f->numero) ||
                    !entier(champ(c2_version), "version", f->version_interne))
                    break;
                f->total = Valeur(champ(c2_total));
                f->nom = Texte(net(c2_nom));  // a formula's own: not kept
                f->nb_lignes = 0;
                // A send's formulas share a few dates, each read once.
                if (const Octets date = champ(c2_date); date.empty()) {
                    f->date_validation = platform::Debut_du_jour(foundation::Convertit_date_oracle(QString()));
                } else {
                    const uint64_t hache = Hache(date);
                    auto& e = memo_dates.Place(date, hache);
                    f->date_validation =
                        e.cle.empty() ? memo_dates.Remplit(
                                            e, hache, date,
                                            platform::Debut_du_jour(foundation::Convertit_date_oracle(Texte(date))))
                                      : e.valeur;
                }
                Ecrit_journal(QStringLiteral("Ligne 2 lue ..."));
                break;
            }
            case Codes: {
                f->code_gestion = Texte(net(c3_gestion));
                const QString a = Texte(net(c3_a));  // a code of the formula's, or its sale price
                if (!a.isEmpty() && !Forme_prix(a)) {
                    f->code_usine_base = a;
                    f->code_supplementation = partage(net(c3_b));
                } else {
                    f->prix_vente = Valeur(net(c3_a));
                    f->prix_revient = Valeur(champ(c3_b));
                    if (f->code_gestion.size() > 7 && !f->code_gestion.startsWith(QStringLiteral("CM")))
                        f->code_supplementation = f->code_gestion.mid(7);
                }
                int16_t version = 0;
                if (!entier(champ(c3_version), "version affichée", version) ||
                    !entier(champ(c3_batch), "taille de batch", f->taille_batch))
                    break;
                if (version == 0) {
                    char chiffres[16];
                    const auto fin = std::to_chars(chiffres, chiffres + sizeof chiffres, f->version_interne).ptr;
                    if (!entier(Octets(chiffres, size_t(fin - chiffres)), "version", version)) break;
                }
                f->indice_version = version;
                f->code_usine = net(c3_usine).empty() ? f->code_gestion : Texte(net(c3_usine));
                if (!net(c3_compatibilite).empty()) f->code_compatibilite = partage(net(c3_compatibilite));
                Ecrit_journal(QStringLiteral("Ligne 3 lue ..."));
                break;
            }
            case Ligne: {
                int32_t numero_mp = 0;
                if (!entier(champ(c4_numero), "numéro de matière", numero_mp)) break;
                // The line is filled where it stands, every field the file gives written below
                // (the others stay the new record's defaults: the reading never writes them).
                Type_ligne_mp* const nouvelle = Nouvelle_ligne(*f);
                if (!nouvelle) {
                    Refuse(QStringLiteral("a plus de ") + QString::number(nb_max_lignes) +
                           QStringLiteral(" lignes de composition"));
                    break;
                }
                Type_ligne_mp& l = *nouvelle;
                l.numero_mp = numero_mp;
                l.pourcentage = Valeur(champ(c4_pourcentage));
                l.quantite_batch = l.pourcentage * f->taille_batch / 100;
                if (connus) {
                    l.nom_mp = connus->nom;
                    l.code_usine_mp = connus->usine;
                    l.code_gestion_mp = connus->gestion;
                    l.code_mp_3 = connus->code_3;
                    l.code_mp_4 = connus->code_4;
                } else {
                    l.nom_mp = partage(net(c4_nom));
                    l.code_usine_mp = partage(net(c4_usine));
                    l.code_gestion_mp = net(c4_gestion).empty() ? l.code_usine_mp : partage(net(c4_gestion));
                    l.code_mp_3 = partage(net(c4_code_3));
                    l.code_mp_4 = partage(net(c4_code_4));
                    if (!apres.empty())
                        memo_lignes.Remplit(memo_lignes.Place(apres, hache_apres), hache_apres, apres,
                                            {l.nom_mp, l.code_usine_mp, l.code_gestion_mp, l.code_mp_3, l.code_mp_4});
                }
                if (journal)
                    Ecrit_journal(QStringLiteral("Ligne mp ") + QString::number(f->nb_lignes) +
                                  QStringLiteral(" lue ..."));
                break;
            }
            case Nutriments: {
                const int paires = Nb_paires(c.nb_champs);
                for (int k = 1; k <= paires && !refusee; ++k) {
                    const Octets nom = net(2 * k - 1);
                    if (nom == volume) continue;
                    const double valeur = Valeur(champ(2 * k));
                    QString nom_nutriment;
                    int32_t numero = 0;
                    // The free layout's "name[number]": the last bracket opens the number, so a
                    // name may hold brackets of its own.
                    const size_t crochet = nom.ends_with(']') ? nom.rfind('[') : Octets::npos;
                    Memo_nutriment& memo =
                        memo_nutriments[std::min(size_t(f->nb_nutriments) + 1, size_t(nb_max_nutriments + 1))];
                    if (crochet != Octets::npos && memo.nom == nom) {
                        nom_nutriment = memo.texte;
                        numero = memo.numero;
                    } else if (crochet != Octets::npos) {
                        nom_nutriment = partage(nom.substr(0, crochet));
                        if (!entier(nom.substr(crochet + 1, nom.size() - crochet - 2), "numéro de nutriment", numero))
                            break;
                        memo = {nom, nom_nutriment, numero};
                    } else {
                        nom_nutriment = partage(nom);
                        if (foundation::OraDatabaseOrig && foundation::OraDatabaseOrig->Ouverte()) {
                            Ecrit_journal(QStringLiteral("Renvoie_code_nutriment_ORBEN(") + nom_nutriment +
                                          QStringLiteral(")..."));
                            numero = Renvoie_code_nutriment_ORBEN(nom_nutriment);
                            Ecrit_journal(QStringLiteral("Renvoie_code_nutriment_ORBEN = ") + QString::number(numero));
                        }
                    }
                    // Filled where it stands, as a line: all three fields.
                    Type_nutriment* const nouveau = Nouveau_nutriment(*f);
                    if (!nouveau) {
                        Refuse(QStringLiteral("a plus de ") + QString::number(nb_max_nutriments) +
                               QStringLiteral(" nutriments"));
                        break;
                    }
                    Type_nutriment& n = *nouveau;
                    n.numero_nutriment = numero;
                    n.nom_nutriment = std::move(nom_nutriment);
                    n.valeur = valeur;
                }
                break;
            }
        }
    }
    Ferme();
    lues.erase(lues.begin() + qsizetype(nombre), lues.end());
    formules_lues = std::move(lues);
    Ecrit_journal(QStringLiteral("'Decharge_fichier_rje' terminé !"));
    return int16_t(formules_lues.size());
}

}  // namespace formula
