/*
 * Reads labels stored in the formulation system, whole or one attribute at a time.
 * Lit_etiquette_ORBEN does the whole reading: it gathers the label's identity through the Renvoie_
 * functions, copies it onto each detailed line it reads, and leaves the result in the shared label
 * variables and the species logos. Most lookups go through Premiere_valeur, which takes the first
 * value of a statement and tells "no row" apart from a value. A statement without a connection is
 * journaled and treated as one that found nothing, so each function has its own fallback value.
 * The order of the identity steps matters, because the version lookups need the code and the
 * formula.
 */
#include "formula/labels/stored_labels.h"

#include <algorithm>

#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "formula/formulation/formulation_query.h"
#include "formula/formulation/versions.h"
#include "foundation/databases/connections.h"
#include "foundation/startup/journal.h"
#include "foundation/startup/site_config.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace formula {
using foundation::Ecrit_journal;
namespace {

// Stands for a product name that was not found. Missing codes, by contrast, come back empty, and
// callers test for that.
const QString inconnu = QStringLiteral("INCONNU");

// A query on one given connection: nothing, journaled, when that connection is not set (never the
// formulation connection in its place).
platform::Resultat_ptr Lit_sur(const platform::Connexion_ptr& base, const QString& requete,
                               const QVariantList& valeurs) {
    if (!base) {
        Ecrit_journal(QStringLiteral("Base des étiquettes non ouverte : ") +
                      platform::Requete_lisible(requete, valeurs));
        return nullptr;
    }
    return Lit_formulation(requete, valeurs, base);
}

// The first value of the first row on the label connection; nothing when the statement did not run
// or found no row.
std::optional<QVariant> Premiere_valeur(const QString& requete, const QVariantList& valeurs,
                                        const platform::Connexion_ptr& base) {
    auto r = Lit_sur(base, requete, valeurs);
    // A row whose column is Null still gives a value, so callers that need more than "found" must
    // also test the text for being empty.
    if (!r || r->Fin()) return std::nullopt;
    return r->Valeur(0);
}
std::optional<QVariant> Premiere_valeur(const QString& requete, const QVariantList& valeurs) {
    // Without a connection of their own, lookups use the one Connexion_etiquette picks, which may
    // be the formulation connection.
    return Premiere_valeur(requete, valeurs, Connexion_etiquette());
}

// Each carriage return and the character after it become one blank.
QString Sauts_en_blancs(const QString& texte) {
    QString r;
    r.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) == QLatin1Char('\r')) {
            r += QLatin1Char(' ');
            // Skips the character after the carriage return, normally its line feed: "A\r\nB"
            // gives "A B". A line feed with no carriage return before it is kept.
            ++i;
        } else {
            r += texte.at(i);
        }
    }
    return r;
}

// The text of one section of a stored label, trimmed; nothing when there is no such line.
std::optional<QString> Texte_section(int32_t numero, int section) {
    // Reads one line without an order, so it suits sections that a label holds once.
    const auto v = Premiere_valeur(QStringLiteral("Select TXT from ") + Table_orben(QStringLiteral("ST_LBL_LN")) +
                                       QStringLiteral(" where ST_LBL_NR = ? and LBL_SEC_TYPE_NR = ?"),
                                   {numero, section});
    if (!v) return std::nullopt;
    return platform::Trim(Texte(*v));
}

// The column name goes into the statement as it stands, since a name cannot be bound; it must be a
// name written in the code. Only the number is a bound value.
std::optional<QVariant> Colonne_etiquette(int32_t numero, const QString& colonne) {
    return Premiere_valeur(QStringLiteral("Select ") + colonne + QStringLiteral(" from ") +
                               Table_orben(QStringLiteral("ST_LBL")) + QStringLiteral(" where NR = ?"),
                           {numero});
}

// A numeric column read as text then converted: Null reads 0; commas count as points when asked.
double Nombre_texte(const platform::Resultat& r, const QString& colonne, bool virgules = false) {
    QString t = Texte(r.Valeur(colonne));
    // to_char may write the decimal mark as a comma, depending on the database session, so "12,5"
    // is made "12.5" before the conversion.
    if (virgules) t.replace(QLatin1Char(','), QLatin1Char('.'));
    return platform::Val(t);
}
// A numeric column read as a number: Null reads 0.
double Nombre(const platform::Resultat& r, const QString& colonne) {
    return platform::Valeur_numerique(r.Valeur(colonne));
}
// Clamped before the cast, which would be undefined outside the range. The cast drops the
// fraction: 2.7 gives 2.
int16_t Entier_16(double valeur) { return int16_t(std::clamp(valeur, -32768.0, 32767.0)); }
int16_t Entier(const platform::Resultat& r, const QString& colonne) { return Entier_16(Nombre(r, colonne)); }

// The request arguments of a label: the last name (DESCR) and the last code (any other) read.
void Lit_arguments_requete(int32_t numero, QString& nom, QString& code) {
    // Reads the arguments of all the label's requests; a later row replaces an earlier one, and
    // `nom` or `code` keeps its passed value when no row concerns it.
    auto r = Lit_sur(foundation::OraDatabaseOrigEtiq,
                     QStringLiteral("Select * from LBL_REQ_ARG where REQ_NR in (Select NR from LBL_REQ where "
                                    "ST_LBL_NR = ?) and ARG_CODE in ('DESCR','NR')"),
                     {numero});
    if (!r) return;
    while (!r->Fin()) {
        // The statement selects DESCR and NR only, so the other branch is the NR argument.
        if (Texte(r->Valeur(QStringLiteral("ARG_CODE"))) == QLatin1String("DESCR"))
            nom = Texte(r->Valeur(QStringLiteral("VAL")));
        else
            code = Texte(r->Valeur(QStringLiteral("VAL")));
        r->Suivant();
    }
}

// The sections left out by the factory's setting (the larger of its bulk and bag values).
QString Filtre_sections() {
    // Values 0 and 2 give 2, so only section 10004 is left out and 10001 is kept. A setting
    // outside 0 to 2 filters nothing. The text starts with " and" because it is appended to an
    // existing condition.
    const int reglage =
        std::max(factories::usine.EXTRACTION_10001_10004[1], factories::usine.EXTRACTION_10001_10004[2]);
    switch (reglage) {
        case 0: return QStringLiteral(" and LBL_SEC_TYPE_NR <> 10001 and LBL_SEC_TYPE_NR <> 10004");
        case 1: return QStringLiteral(" and LBL_SEC_TYPE_NR <> 10001");
        case 2: return QStringLiteral(" and LBL_SEC_TYPE_NR <> 10004");
        default: return {};
    }
}

// Sites 40 and 41 print each piece of a multi-line text as a line of its own.
void Coupe_lignes_multiples() {
    // The pieces go into a second vector because growing lignes_etiquette itself would invalidate
    // the reference `l` during the loop.
    std::vector<Type_ligne_etiquette_detaillee> coupees;
    coupees.reserve(size_t(nb_lignes_etiquette));
    for (int i = 0; i < nb_lignes_etiquette; ++i) {
        const Type_ligne_etiquette_detaillee& l = lignes_etiquette[size_t(i)];
        if (!l.texte.contains(QLatin1Char('\r')) && !l.texte.contains(QLatin1Char('\n'))) {
            coupees.push_back(l);
            continue;
        }
        for (const QString& morceau : Decoupe_aux_sauts(l.texte)) {
            // Each piece repeats the whole line, identity, values and font included; only the text
            // differs.
            coupees.push_back(l);
            coupees.back().texte = morceau;
        }
    }
    lignes_etiquette = std::move(coupees);
    // The count must follow the vector, since readers of the shared label go by
    // nb_lignes_etiquette.
    nb_lignes_etiquette = int16_t(lignes_etiquette.size());
}

void Lit_logos_espece(const QString& code_espece) {
    // Emptied before anything else, so that a label without a species does not keep the logos of
    // the label read before it.
    factories::NB_LOGOS_ESPECE = 0;
    factories::logos_espece.clear();
    if (code_espece.isEmpty()) return;
    try {
        auto r = factories::Requete_journalisee(
            factories::Base_propre(),
            QStringLiteral("Select * from LOGO_ESPECE where CODE_USINE = ? and CODE_ESPECE = ?"),
            {int(factories::CODE_USINE), code_espece});
        while (!r->Fin()) {
            factories::Type_logo_espece logo;
            logo.nom_logo = Texte(r->Valeur(QStringLiteral("NOM_LOGO")));
            logo.x_pourcent = platform::Valeur_numerique(r->Valeur(QStringLiteral("XPOURCENT")));
            logo.y_pourcent = platform::Valeur_numerique(r->Valeur(QStringLiteral("YPOURCENT")));
            logo.largeur = platform::Valeur_numerique(r->Valeur(QStringLiteral("LARGEUR")));
            logo.hauteur = platform::Valeur_numerique(r->Valeur(QStringLiteral("HAUTEUR")));
            factories::logos_espece.push_back(logo);
            r->Suivant();
        }
        r->Ferme();
    } catch (const platform::Erreur_base& e) {
        // A base error is journaled and not passed on: the label stays usable, with the logos read
        // before the error and a count that matches them.
        Ecrit_journal(QStringLiteral("Logos d'espèce illisibles : ") + e.description);
    }
    factories::NB_LOGOS_ESPECE = int16_t(factories::logos_espece.size());
}

}  // namespace

// Picks the connection for label lookups: the label connection when it is usable, else the
// formulation one. The result can be null, which Lit_sur handles.
platform::Connexion_ptr Connexion_etiquette(bool chaine_toujours) {
    const platform::Connexion_ptr& etiquettes = foundation::OraDatabaseOrigEtiq;
    if (etiquettes) {
        // With the OO4O provider the label connection is taken as soon as it is set. Otherwise, or
        // when `chaine_toujours` is set, it must also be open and have a description.
        if (!chaine_toujours && foundation::configuration_site.PROVIDER == QLatin1String("OO4O")) return etiquettes;
        if (etiquettes->Ouverte() && !etiquettes->Description().isEmpty()) return etiquettes;
    }
    return foundation::OraDatabaseOrig;
}

QString Code_espece_du_numero(const QString& numero_formule) {
    // A number of six characters or fewer holds no species code. The empty result makes
    // Lit_logos_espece read no logo.
    if (numero_formule.size() <= 6) return {};
    // Going through a number drops a leading zero: "05" gives "5". The logo table is searched with
    // the code in that form.
    return QString::number(qint64(platform::Val(platform::Mid(numero_formule, int(numero_formule.size()) - 5, 2))));
}

// The result has at least one piece, since the text after the last break is added even when empty:
// "A\r\nB" gives "A" and "B", "A\r" gives "A" and an empty piece, and an empty text gives one
// empty piece.
QStringList Decoupe_aux_sauts(const QString& texte) {
    QStringList morceaux;
    QString courant;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            courant += c;
            continue;
        }
        morceaux << courant;
        courant.clear();
        // The rest of a run of breaks is passed over, so "\r\n" counts once and blank lines
        // between two texts disappear.
        while (i + 1 < texte.size() && (texte.at(i + 1) == QLatin1Char('\r') || texte.at(i + 1) == QLatin1Char('\n')))
            ++i;
    }
    morceaux << courant;
    return morceaux;
}

// Fills the shared label from the stored label `numero`. The three pointers may be null; a
// non-empty code or name and a non-zero version given through them are used as they are, and the
// values settled on are written back. The result is true even when the lines could not be read, so
// callers must look at nb_lignes_etiquette.
bool Lit_etiquette_ORBEN(int32_t numero, QString* code_produit, int16_t* version_formule, QString* nom_produit) {
    // 1-6: the label's identity.
    etiquette_recto_verso = false;
    const QString code_espece = Renvoie_code_espece_etiquette(numero);
    const QString langue = Renvoie_langue_etiquette(numero);

    QString code = code_produit ? *code_produit : QString();
    // The code is settled before the version, because Renvoie_version_formule_etiquette searches
    // with it.
    if (code.isEmpty()) code = Renvoie_texte_code_etiquette(numero);
    int16_t version = version_formule ? *version_formule : int16_t(0);
    if (version == 0) version = Renvoie_version_formule_etiquette(numero, code);
    Ecrit_journal(QStringLiteral("la version VENR est : ") + QString::number(version));

    const QString formule = Renvoie_formule_etiquette(numero);
    Ecrit_journal(QStringLiteral("Spécification ORBEN : ") + formule);
    QString nom = nom_produit ? *nom_produit : QString();
    if (nom.isEmpty()) nom = Renvoie_texte_nom_etiquette(numero);
    Ecrit_journal(QStringLiteral("Nom produit : ") + nom);
    if (code_produit) *code_produit = code;
    if (version_formule) *version_formule = version;
    if (nom_produit) *nom_produit = nom;

    // The stored lines carry both the internal version and the displayed one; the label release is
    // searched with the displayed one.
    const int16_t affichee = Renvoie_version_affichee(formule, version);
    int32_t publication = Renvoie_version_etiquette(formule, code, affichee);
    if (publication == 0) {
        // The code may be that of a supplemented formula: the label is then its base formula's.
        if (auto r = Lit_sur(foundation::OraDatabaseOrigEtiq,
                             QStringLiteral("Select Code_gescom_base from VESTRIM_FORM_SUPPL where Code_gescom = ?"),
                             {code});
            r && !r->Fin())
            publication = Renvoie_version_etiquette(formule, Texte(r->Valeur(0)), affichee);
    }

    const QString code_barre = Renvoie_code_barre_etiquette(numero);
    // Only the first character is kept; an empty text becomes a blank when the identity is filled.
    const QString type_etiquette = Renvoie_texte_utilisateur_version(formule, code).left(1);
    const QDateTime date = Renvoie_date_etiquette(numero);
    Ecrit_journal(QStringLiteral("Code barre produit : ") + code_barre);
    const QString modele = Renvoie_modele_etiquette(numero);
    Ecrit_journal(QStringLiteral("Modèle étiquette : ") + modele);

    // 7: what the label was requested with.
    QString nom_argument, code_argument;
    Lit_arguments_requete(numero, nom_argument, code_argument);

    // 8-9: the lines.
    const QString requete =
        QStringLiteral(
            "Select LN_POS,ST_LBL_NR,SEC_POS,LBL_SEC_TYPE_NR,LBL_TXT_NR,NU_CAT_NR,LBL_ING_NR,NU_NR,TXT,TAG"
            ",to_char(VAL) as VAL,to_char(UVAL) as UVAL,To_char(LVAL) as LVAL,EH,FT_FACE_NM,FT_SIZE,"
            "FT_ISSTRIKEOUT,FT_ISBOLD,FT_ISUNDERLINE,FT_ISITALIC,ALN_TYPE_NR,TRIM_BLANKS,SEPARATOR,SAME_LN"
            ",COMMA,CONCAT,WIDTH_MM,to_char(BR_VAL) as BR_VAL from ") +
        Table_orben(QStringLiteral("ST_LBL_LN")) +
        QStringLiteral(" where ST_LBL_NR = ? and (TAG <> '@' or TAG is Null)") + Filtre_sections() +
        QStringLiteral(" and LBL_SEC_TYPE_NR <> 10006 order by LN_POS");
    // The statement accepts a Null TAG explicitly because in SQL Null <> '@' is not true, and
    // untagged lines would otherwise be lost. Section 10006 is left out whatever the factory's
    // setting.
    Ecrit_journal(QStringLiteral("Requete lancée : ") + platform::Requete_lisible(requete, {numero}));
    // Zeroed before the statement, so a failed reading shows as a label of no lines; the vector
    // itself is emptied only once the statement has run.
    nb_lignes_etiquette = 0;
    if (auto r = Lit_sur(foundation::OraDatabaseOrigEtiq, requete, {numero})) {
        Ecrit_journal(QStringLiteral("Requète exécutée !"));
        lignes_etiquette.clear();
        // Built once and copied as the start of each line, which keeps the identity the same over
        // the whole label.
        Type_ligne_etiquette_detaillee identite;
        identite.numero_formule = formule;
        identite.numero_etiquette = numero;
        identite.nom_produit = nom;
        identite.code_produit = code;
        identite.version_affichee = affichee;
        identite.version_formule = version;
        // A release above 32000 is recorded as 1, which also keeps the value within int16_t.
        identite.version_etiquette = publication > 32000 ? int16_t(1) : int16_t(publication);
        identite.code_barre = code_barre;
        identite.langue = langue;
        identite.code_espece = code_espece;
        identite.type_etiquette = type_etiquette.isEmpty() ? QStringLiteral(" ") : type_etiquette;
        identite.date_etiquette = date;
        const double numero_formule = platform::Val(formule);
        while (!r->Fin()) {
            Type_ligne_etiquette_detaillee l = identite;
            l.position_section = Nombre_texte(*r, QStringLiteral("SEC_POS"));
            l.type_section = Nombre(*r, QStringLiteral("LBL_SEC_TYPE_NR"));
            l.numero_texte = Nombre_texte(*r, QStringLiteral("LBL_TXT_NR"));
            l.categorie_nutriment = Nombre_texte(*r, QStringLiteral("NU_CAT_NR"));
            l.numero_ingredient = Nombre_texte(*r, QStringLiteral("LBL_ING_NR"));
            l.numero_nutriment = Nombre_texte(*r, QStringLiteral("NU_NR"));
            const QString stocke = Texte(r->Valeur(QStringLiteral("TXT")));
            // The name and code lines show what the label was requested with, when the request
            // gave something. A requested name whose number equals the formula number is only that
            // number, so the stored text is kept.
            if (l.type_section == section_nom_produit)
                l.texte =
                    !nom_argument.isEmpty() && platform::Val(nom_argument) != numero_formule ? nom_argument : stocke;
            else if (l.type_section == section_code_produit)
                l.texte = !code_argument.isEmpty() ? code_argument : stocke;
            else
                l.texte = stocke;
            l.texte.replace(QLatin1Char('\t'), QLatin1Char(' '));
            // Tested on the final text, after a requested name or code has replaced the stored
            // one.
            if (l.texte.contains(marque_recto_verso)) etiquette_recto_verso = true;
            // The tag is kept only when the label has a model and the line has a section position,
            // and not for the two headings named here; elsewhere `balise` stays empty.
            if (!modele.isEmpty() && l.position_section != 0 && l.texte != QLatin1String("GARANTIES :") &&
                l.texte != QLatin1String("TENEURS ANALYTIQUES"))
                l.balise = Texte(r->Valeur(QStringLiteral("TAG")));
            l.valeur = Nombre_texte(*r, QStringLiteral("VAL"), true);
            l.valeur_haute = Nombre_texte(*r, QStringLiteral("UVAL"), true);
            l.valeur_basse = Nombre_texte(*r, QStringLiteral("LVAL"), true);
            l.unite = Texte(r->Valeur(QStringLiteral("EH")));
            l.police = Texte(r->Valeur(QStringLiteral("FT_FACE_NM")));
            l.taille = Nombre(*r, QStringLiteral("FT_SIZE"));
            l.barre = Entier(*r, QStringLiteral("FT_ISSTRIKEOUT"));
            l.gras = Entier(*r, QStringLiteral("FT_ISBOLD"));
            l.souligne = Entier(*r, QStringLiteral("FT_ISUNDERLINE"));
            l.italique = Entier(*r, QStringLiteral("FT_ISITALIC"));
            l.alignement = Entier(*r, QStringLiteral("ALN_TYPE_NR"));
            l.supprime_blancs = Entier(*r, QStringLiteral("TRIM_BLANKS"));
            l.separateur = Texte(r->Valeur(QStringLiteral("SEPARATOR")));
            l.meme_ligne = Entier(*r, QStringLiteral("SAME_LN"));
            l.virgule = Entier_16(Nombre_texte(*r, QStringLiteral("COMMA")));
            l.concatenation = Entier_16(Nombre_texte(*r, QStringLiteral("CONCAT")));
            l.largeur = Nombre_texte(*r, QStringLiteral("WIDTH_MM"));
            l.valeur_br = Nombre_texte(*r, QStringLiteral("BR_VAL"), true);
            lignes_etiquette.push_back(l);
            r->Suivant();
        }
        nb_lignes_etiquette = int16_t(lignes_etiquette.size());
        // 10: sites 40 and 41.
        const QString site = factories::usine.CODE_USINE_ORBEN.trimmed();
        // The split comes after the whole reading, as it rebuilds the vector and its count.
        if (site == QLatin1String("40") || site == QLatin1String("41")) Coupe_lignes_multiples();
    }

    // 11: the species logos of the label.
    Lit_logos_espece(code_espece);
    Ecrit_journal(QStringLiteral("Etiquette lue"));
    return true;
}

// Empty both when the label does not exist and when its SP_NR is Null.
QString Renvoie_formule_etiquette(int32_t numero) {
    const auto v = Colonne_etiquette(numero, QStringLiteral("SP_NR"));
    return v ? Texte(*v) : QString();
}

QString Renvoie_texte_nom_etiquette(int32_t numero, int garder_sauts) {
    const auto t = Texte_section(numero, section_nom_produit);
    if (!t) return inconnu;
    // Only -1 keeps the line breaks; another value, 1 included, turns them into blanks.
    return garder_sauts == -1 ? *t : Sauts_en_blancs(*t);
}

// Finds the current label of the same formula, label version and language as `numero`.
int32_t Renvoie_etiquette_courante(int32_t numero) {
    const auto v =
        Premiere_valeur(QStringLiteral("Select T.ST_LBL_NR_CURR from ") + Table_orben(QStringLiteral("LBL_TAAL")) +
                            QStringLiteral(" T, ") + Table_orben(QStringLiteral("ST_LBL")) +
                            QStringLiteral(" B where B.NR = ? and T.SP_NR = B.SP_NR and T.LBL_VE_NR = B.LBL_VE_NR and "
                                           "T.TAAL_CODE = B.TAAL_CODE"),
                        {numero});
    const int32_t courante = v ? int32_t(platform::Val(Texte(*v))) : 0;
    // No row, a Null or 0 means no current label is known, so the number given is returned and the
    // caller still has a label to read.
    return courante > 0 ? courante : numero;
}

QString Renvoie_texte_code_etiquette(int32_t numero) {
    return Texte_section(numero, section_code_produit).value_or(QString());
}

QString Renvoie_code_barre_etiquette(int32_t numero) {
    const auto t = Texte_section(numero, section_code_barre);
    if (!t) return {};
    // Blanks are removed before the breaks become blanks, so a blank in the result marks a break:
    // "3 012\r\n345" gives "3012 345".
    return Sauts_en_blancs(QString(*t).remove(QLatin1Char(' ')));
}

QString Renvoie_texte_utilisateur_etiquette(int32_t numero) {
    return Texte_section(numero, section_texte_utilisateur).value_or(QString());
}

QString Renvoie_langue_etiquette(int32_t numero) {
    const auto v = Colonne_etiquette(numero, QStringLiteral("TAAL_CODE"));
    const QString langue = v ? platform::Trim(Texte(*v)) : QString();
    // A missing label and a blank language both read as French.
    return langue.isEmpty() ? QStringLiteral("FR") : langue;
}

QDateTime Renvoie_date_etiquette(int32_t numero) {
    const auto v = Colonne_etiquette(numero, QStringLiteral("DT_UPD"));
    const auto d = v ? Date(*v) : std::nullopt;
    // The zero date at midnight stands for a label that is missing or whose date does not read, so
    // callers get a value and no error.
    return d ? *d : QDateTime(platform::Date_zero(), QTime(0, 0));
}

QString Renvoie_modele_etiquette(int32_t numero) {
    const auto v = Colonne_etiquette(numero, QStringLiteral("LBL_MOD_NR"));
    // An empty model makes Lit_etiquette_ORBEN leave out the tags of all lines.
    return v ? platform::Trim(Texte(*v)) : QString();
}

// Takes the name from the label's latest request, the one of the highest NR, or from its stored
// line of section 10001. INCONNU is returned when no row is found; a row with an empty value gives
// an empty name.
QString Renvoie_nom_produit_etiquette(int32_t numero, int garder_sauts, bool depuis_requete) {
    const auto v = Premiere_valeur(
        depuis_requete ? QStringLiteral("Select VAL from LBL_REQ_ARG where REQ_NR = (Select Max(NR) from LBL_REQ where "
                                        "ST_LBL_NR = ?) and ARG_CODE = 'DESCR'")
                       : QStringLiteral("Select TXT from ST_LBL_LN where ST_LBL_NR = ? and LBL_SEC_TYPE_NR = 10001"),
        {numero});
    if (!v) return inconnu;
    const QString t = platform::Trim(Texte(*v));
    return garder_sauts == -1 ? t : Sauts_en_blancs(t);
}

// Same two sources as the name, with section 10004 for the stored line, but a missing code comes
// back empty.
QString Renvoie_code_produit_etiquette(int32_t numero, bool depuis_requete) {
    const auto v = Premiere_valeur(
        depuis_requete ? QStringLiteral("Select VAL from LBL_REQ_ARG where REQ_NR = (Select Max(NR) from LBL_REQ where "
                                        "ST_LBL_NR = ?) and ARG_CODE = 'NR'")
                       : QStringLiteral("Select TXT from ST_LBL_LN where ST_LBL_NR = ? and LBL_SEC_TYPE_NR = 10004"),
        {numero});
    return v ? platform::Trim(Texte(*v)) : QString();
}

// Here the label is searched by formula. The result is -1 when the statement fails or finds no
// row, while 0 means a row without a current label, so callers must tell the two apart.
int32_t Renvoie_etiquette_courante(const QString& formule, int32_t version_etiquette) {
    QString requete = QStringLiteral("Select ST_LBL_NR_CURR from ") + Table_orben(QStringLiteral("LBL_TAAL")) +
                      QStringLiteral(" where SP_NR = ?");
    QVariantList valeurs = {formule};
    // Version 0 means any label version: the condition is left out and the first row found is
    // taken.
    if (version_etiquette != 0) {
        requete += QStringLiteral(" and LBL_VE_NR = ?");
        valeurs << version_etiquette;
    }
    Ecrit_journal(QStringLiteral("Requete : ") + platform::Requete_lisible(requete, valeurs));
    auto r = Lit_sur(Connexion_etiquette(true), requete, valeurs);
    if (!r) return -1;
    Ecrit_journal(QStringLiteral("Requete exécutée"));
    if (r->Fin()) return -1;
    return int32_t(platform::Val(Texte(r->Valeur(0))));
}

// Finds the formula version a label was made with, provided the label is a current one and its
// section 10004 holds exactly `code_produit`.
int16_t Renvoie_version_formule_etiquette(int32_t numero, const QString& code_produit) {
    const QString requete =
        QStringLiteral("SELECT PF.VE_NR_TOON,PF.VE_NR FROM ") + Table_orben(QStringLiteral("LBL_TAAL")) +
        QStringLiteral(" LT,") + Table_orben(QStringLiteral("ST_LBL_LN")) + QStringLiteral(" LL,") +
        Table_orben(QStringLiteral("ST_LBL")) + QStringLiteral(" LB,") + Table_orben(QStringLiteral("ST_PFO")) +
        QStringLiteral(
            " PF where LT.ST_LBL_NR_CURR <> 0 and LT.ST_LBL_NR_CURR is not NULL "
            " and LT.ST_LBL_NR_CURR = LL.ST_LBL_NR and LL.ST_LBL_NR = ? and LT.ST_LBL_NR_CURR = LB.NR"
            " and PF.SP_NR = LB.SP_NR and LB.FO_VE_NR_PD = PF.VE_NR"
            " and LL.LBL_SEC_TYPE_NR = 10004 and LL.TXT = ?");
    if (auto r = Lit_sur(Connexion_etiquette(), requete, {numero, code_produit}); r && !r->Fin())
        return int16_t(platform::Val(Texte(r->Valeur(QStringLiteral("VE_NR")))));
    // Otherwise the version in production of the label's formula is taken, which need not be the
    // one the label was made with.
    return Renvoie_version_en_production(int32_t(platform::Val(Renvoie_formule_etiquette(numero))));
}

// Gives the release of the newest label, by highest number, of this formula and displayed version.
// On 0, Lit_etiquette_ORBEN tries again with the code of the base formula.
int32_t Renvoie_version_etiquette(const QString& formule, const QString& code_ou_version, int32_t version_affichee) {
    QString requete = QStringLiteral(
        "select LBL_REL_NR from st_lbl where nr = (Select Max(nr) from st_lbl l,st_pfo p where l.sp_nr = ?");
    QVariantList valeurs = {formule};
    // A numeric code is also the label version and narrows the search; another code leaves the
    // label version free.
    if (platform::IsNumeric(code_ou_version)) {
        requete += QStringLiteral(" and l.lbl_ve_nr = ?");
        valeurs << platform::Val(code_ou_version);
    }
    requete += QStringLiteral(" and l.la = 1 and p.sp_nr = l.sp_nr and p.ve_nr=l.fo_ve_nr_pd and p.ve_nr_toon = ?)");
    // Values are bound by position, so this one must come after the optional label version, as its
    // condition does.
    valeurs << version_affichee;
    const auto v = Premiere_valeur(requete, valeurs);
    return v ? int32_t(platform::Val(Texte(*v))) : 0;
}

QString Renvoie_texte_utilisateur_version(const QString& formule, const QString& code_produit) {
    QString version;
    if (platform::IsNumeric(code_produit))
        version = code_produit;
    else if (code_produit.contains(QLatin1Char('+')))
        version = platform::CStr(platform::Val(code_produit.section(QLatin1Char('+'), 0, 0)));
    else
        return QStringLiteral(" ");
    const auto v = Premiere_valeur(QStringLiteral("Select TXT from ") + Table_orben(QStringLiteral("LBL_USR_TXT")) +
                                       QStringLiteral(" where SP_NR = ? and LBL_VE_NR = ? and LBL_SEC_TYPE_NR = 10008 "
                                                      "and TAAL_CODE = 'FR'"),
                                   {formule, version});
    return v ? platform::Trim(Texte(*v)) : QString();
}

QString Renvoie_code_espece_etiquette(int32_t numero) {
    // Only journaled, since the lookup below can still run on the formulation connection.
    if (!foundation::OraDatabaseOrigEtiq) Ecrit_journal(QStringLiteral("OraDatabaseOrigEtiq Is Nothing"));
    return Code_espece_du_numero(Renvoie_formule_etiquette(numero));
}

int32_t Renvoie_LBL_VE_NR_par_texte(const QString& formule, const QString& texte, QString& systeme) {
    // An empty `systeme` is filled with the current factory's code, and the caller gets that value
    // back.
    if (systeme.isEmpty()) systeme = factories::usine.CODE_USINE_ORBEN;
    const QString requete =
        QStringLiteral("select sp.sy_nr,lbl.sp_nr,sp.nm,lbl.lbl_ve_nr,lbl.descr,lbl_usr_txt.txt from ") +
        Table_orben(QStringLiteral("LBL")) + QStringLiteral(" lbl,") + Table_orben(QStringLiteral("SP")) +
        QStringLiteral(" sp,") + Table_orben(QStringLiteral("LBL_USR_TXT")) + QStringLiteral(" lbl_usr_txt,") +
        Table_orben(QStringLiteral("LBL_TAAL")) +
        QStringLiteral(
            " lbl_taal where sp.sy_nr = ? and lbl.sp_nr = sp.nr and lbl_usr_txt.lbl_ve_nr = lbl.lbl_ve_nr "
            " and lbl_usr_txt.sp_nr = lbl.sp_nr  and lbl_usr_txt.taal_code = 'FR' and "
            "lbl_usr_txt.lbl_sec_type_nr = 10004 "
            " and lbl.sp_nr = lbl_taal.sp_nr and lbl.lbl_ve_nr = lbl_taal.lbl_ve_nr"
            " AND trim(lbl_usr_txt.txt) = ? and sp.nr = ? order by lbl.sp_nr,lbl.dt_upd desc");
    // The base trims its own text but not the one searched for, so `texte` must come already
    // trimmed. The values follow the order of the conditions: system, text, formula.
    auto r = Lit_sur(Connexion_etiquette(), requete, {systeme, texte, formule});
    if (!r || r->Fin()) return 0;
    // The formula is fixed by the statement, so its order puts the latest updates first and the
    // first row is the one wanted.
    return int32_t(platform::Val(Texte(r->Valeur(QStringLiteral("LBL_VE_NR")))));
}

QString Renvoie_sequence_produit(const Type_ligne_etiquette_simplifiee& ligne) {
    const int32_t numero = ligne.numero_etiquette;
    const QString requete = QStringLiteral("SELECT SP.SEQ FROM ") + Table_orben(QStringLiteral("LBL_TAAL")) +
                            QStringLiteral(" LT,") + Table_orben(QStringLiteral("ST_LBL_LN")) + QStringLiteral(" LL,") +
                            Table_orben(QStringLiteral("ST_LBL")) + QStringLiteral(" LB,") +
                            Table_orben(QStringLiteral("SP")) +
                            QStringLiteral(
                                " SP where LT.ST_LBL_NR_CURR = ? and LT.ST_LBL_NR_CURR = LL.ST_LBL_NR"
                                " and LT.ST_LBL_NR_CURR = LB.NR and LL.LBL_SEC_TYPE_NR = 10004  and LB.SP_NR = SP.NR ");
    // Asked of the formulation connection directly, whatever Connexion_etiquette would choose.
    auto r = Lit_sur(foundation::OraDatabaseOrig, requete, {numero});
    if (!r) return {};
    if (!r->Fin()) return Texte(r->Valeur(0));
    // Site 142 alone has a second source, the label's own section 10004 text, and only when the
    // first statement ran without finding a row; after a failed statement the result is empty.
    if (factories::usine.CODE_USINE_ORBEN.trimmed() != QLatin1String("142")) return {};
    const auto v = Premiere_valeur(QStringLiteral("SELECT TXT FROM ") + Table_orben(QStringLiteral("ST_LBL_LN")) +
                                       QStringLiteral(" where ST_LBL_NR = ? and LBL_SEC_TYPE_NR = 10004 "),
                                   {numero}, foundation::OraDatabaseOrig);
    return v ? Texte(*v) : QString();
}

QString Renvoie_sequence_formule(const Type_formule& formule) {
    // The formula number is bound as text, and a formula that is not found gives an empty
    // sequence.
    const auto v = Premiere_valeur(
        QStringLiteral("SELECT SEQ FROM ") + Table_orben(QStringLiteral("SP")) + QStringLiteral(" where NR = ?"),
        {QString::number(formule.numero)}, foundation::OraDatabaseOrig);
    return v ? Texte(*v) : QString();
}

}  // namespace formula
