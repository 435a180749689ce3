/*
 * Reads and writes a label's scale, colour, mask, sending date and ENVOI_COMMERCIAUX flag. Table()
 * chooses between the formulation schema and the own database, and the helpers build their
 * statements from what it returns. The setters that can add a row read first, to choose between
 * Update and Insert. The flag functions work apart: they go straight to the formulation schema and
 * ignore the language. A failed statement is journaled and turned into a return value, except in
 * Lit_envoi_commerciaux, whose caller must catch the error.
 */
#include "labels/scales/label_scales.h"

#include <optional>

#include "factories/masks/label_masks.h"
#include "factories/record/factory_record.h"
#include "formula/formulation/formulation_query.h"
#include "foundation/databases/connections.h"
#include "foundation/databases/lookups.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/own_database.h"
#include "foundation/startup/journal.h"
#include "labels/scales/label_colours.h"
#include "platform/system/clock.h"
#include "platform/text/format.h"

namespace labels {
namespace {

using factories::usine;
using foundation::Ecrit_journal;

const QString table_formulation = QStringLiteral("VESTRIM_ECHELLE_ETIQ");
const QString table_propre = QStringLiteral("ECHELLE_ETIQUETTE");
// Appended straight after a statement, hence the leading space. Its three placeholders are filled
// by Valeurs_cle in this order, which Insere's column list also follows; the three must change
// together.
const QString cle = QStringLiteral(" where CODE_USINE = ? and CODE_ETIQUETTE = ? and LANGUE = ?");

// The table that holds the rows of the current factory, on its connection, with the factory's key.
struct Table_echelles {
    platform::Connexion_ptr base;
    QString nom;
    QVariant usine;
    // Decides how dates are written and read, which clock gives the time, and what a missing row
    // answers for the colour.
    bool formulation = false;
};

// The formulation schema's key: the site number, as a number when it reads as one.
QVariant Site() {
    bool nombre = false;
    const int site = usine.CODE_USINE_ORBEN.trimmed().toInt(&nombre);
    // " 12 " is bound as the number 12; a code that is not a whole number, such as "A3", is bound
    // as text, exactly as it stands.
    return nombre ? QVariant(site) : QVariant(usine.CODE_USINE_ORBEN);
}

bool Origine_formulation() { return usine.TYPE_ORIGINE_ETIQ == QLatin1String("ORBEN"); }

platform::Connexion_ptr Base_propre() {
    return foundation::Base_fichier_active() ? foundation::base_usines : foundation::connexion_usines;
}

// None when the own database has no label scale table.
std::optional<Table_echelles> Table(int16_t numero_usine) {
    // Here the factory number passed by the caller is not used: Site() gives the key. The
    // connection may be null, which Ouverte turns into an error when a statement is run.
    if (Origine_formulation()) return Table_echelles{foundation::OraDatabaseOrigEtiq, table_formulation, Site(), true};
    if (!foundation::Tab_echetiq_ouvert) return std::nullopt;
    return Table_echelles{Base_propre(), table_propre, int(numero_usine), false};
}

QVariantList Valeurs_cle(const Table_echelles& t, const QString& code, const QString& langue) {
    return {t.usine, foundation::Texte_lie(code), foundation::Texte_lie(langue)};
}

void Journalise_erreur(const QString& description) {
    Ecrit_journal(QStringLiteral("Erreur requète !!!"));
    Ecrit_journal(QStringLiteral("Description erreur : ") + description);
}

// A failed read is kept apart from a missing row, so that Ecrit_colonne does not add a row when it
// could not find out whether one exists. Echec is the default, which is why an empty Lecture means
// failure.
enum class Etat_lecture { Ligne, Sans_ligne, Echec };
struct Lecture {
    Etat_lecture etat = Etat_lecture::Echec;
    QVariant valeur;
};

// The table's connection; a statement without one must never reach the own database, where the
// query runner sends a statement given no connection.
platform::Connexion_ptr Ouverte(const platform::Connexion_ptr& base) {
    // Lit_colonne and Execute call this inside their try blocks, so a closed connection ends as a
    // journaled failure like any other database error.
    if (!base)
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base des échelles d'étiquettes n'est pas ouverte."));
    return base;
}

// One column of the label's row.
Lecture Lit_colonne(const Table_echelles& t, const QString& colonne, const QString& code, const QString& langue) {
    try {
        platform::Resultat_ptr r;
        // Table and column names cannot be bound as parameters, so they are joined into the text;
        // the callers pass literals for the column. The key values are bound.
        foundation::Execute_requete(QStringLiteral("Select ") + colonne + QStringLiteral(" from ") + t.nom + cle,
                                    Valeurs_cle(t, code, langue), Ouverte(t.base), &r);
        // Only the first row is looked at. A row whose column is null still counts as Ligne, with
        // a null value.
        if (!r || r->Fin()) return {Etat_lecture::Sans_ligne, {}};
        return {Etat_lecture::Ligne, r->Valeur(0)};
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e.description);
        return {};
    }
}

// Writes the label's row; false when the statement failed (journaled) or wrote no row (the row is
// no longer there): a date, scale or flag not stored is never taken for one stored.
bool Execute(const QString& instruction, const QVariantList& valeurs, const platform::Connexion_ptr& base) {
    try {
        if (foundation::Execute_requete(instruction, valeurs, Ouverte(base)) > 0) return true;
        Journalise_erreur(QStringLiteral("Aucune ligne écrite : ") + platform::Requete_lisible(instruction, valeurs));
        return false;
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e.description);
        return false;
    }
}

// Changes one column of the label's row.
bool Met_a_jour(const Table_echelles& t, const QString& colonne, const QVariant& valeur, const QString& code,
                const QString& langue) {
    // The new value is bound before the key, because the "set" placeholder comes before those of
    // the where clause.
    return Execute(QStringLiteral("Update ") + t.nom + QStringLiteral(" set ") + colonne + QStringLiteral(" = ?") + cle,
                   QVariantList{valeur} + Valeurs_cle(t, code, langue), t.base);
}

// Adds the label's row with these columns besides its key; `marques` are the values' placeholders
// ("?" each when not given).
bool Insere(const Table_echelles& t, const QString& code, const QString& langue, const QStringList& colonnes,
            const QVariantList& valeurs, QStringList marques = {}) {
    while (marques.size() < colonnes.size()) marques << QStringLiteral("?");
    // The key's values come first, then the columns in the order given. For COULEUR and DATE_ENVOI
    // in the own database the text ends with "values (?,?,?,?,?)"; in the formulation schema the
    // last mark is the To_date call.
    return Execute(QStringLiteral("Insert into ") + t.nom + QStringLiteral("(CODE_USINE,CODE_ETIQUETTE,LANGUE,") +
                       colonnes.join(QLatin1Char(',')) + QStringLiteral(") values (?,?,?,") +
                       marques.join(QLatin1Char(',')) + QLatin1Char(')'),
                   Valeurs_cle(t, code, langue) + valeurs, t.base);
}

// One column written as the setters write: the row's column changed when the label has a row, else
// a new row with the column and the defaults given.
bool Ecrit_colonne(const Table_echelles& t, const QString& code, const QString& langue, const QString& colonne,
                   const QVariant& valeur, const QStringList& colonnes_defaut, const QVariantList& defauts) {
    // The column is read only to learn whether the row exists; its value is dropped.
    switch (Lit_colonne(t, colonne, code, langue).etat) {
        case Etat_lecture::Ligne: return Met_a_jour(t, colonne, valeur, code, langue);
        case Etat_lecture::Sans_ligne:
            return Insere(t, code, langue, QStringList{colonne} + colonnes_defaut, QVariantList{valeur} + defauts);
        case Etat_lecture::Echec: break;
    }
    return false;
}

QString Texte(const QVariant& valeur) { return valeur.isNull() ? QString() : valeur.toString(); }

// A date as the table stores it: a text read by To_date in the formulation schema; in the own
// database an ISO text in the embedded file, a date in a data source.
QVariant Date_stockee(const Table_echelles& t, const QDateTime& moment) {
    // This pattern must match the To_date mask in Marque_date: 5 March 2024 at 14:07 is sent as
    // "05/03/2024 14:07:00".
    if (t.formulation) return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (t.base && t.base->Moteur_base() == platform::Moteur::Sqlite)
        return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return moment;
}
QString Marque_date(const Table_echelles& t) {
    return t.formulation ? QStringLiteral("To_date(?,'dd/mm/yyyy hh24:mi:ss')") : QStringLiteral("?");
}

// Now, on the clock of the labels' updates: the formulation server's for the formulation schema
// (read in whole seconds: never later than it is), the workstation's for the own database.
QDateTime Maintenant(const Table_echelles& t) {
    if (!t.formulation) return platform::Maintenant();
    // No connection, an invalid server date and a failed query all end at the workstation's clock,
    // with a line in the journal.
    if (t.base && (foundation::OraDatabaseOrig || foundation::OraDatabaseOrigEtiq)) {
        try {
            const QDateTime serveur = foundation::Renvoie_date_serveur();
            if (serveur.isValid()) return serveur;
        } catch (const platform::Erreur_base& e) {
            Journalise_erreur(e.description);
        }
    }
    Ecrit_journal(QStringLiteral("Date du serveur illisible : la date d'envoi est celle du poste"));
    return platform::Maintenant();
}

}  // namespace

// Besides a stored scale, the answers are 1 when the factory has no label source, -1 when there is
// no table or no row, and 0 when the read failed. Enregistre_echelle_etiquette relies on the sign.
int16_t Renvoie_echelle_etiquette(int16_t numero_usine, const QString& code, const QString& langue) {
    if (usine.TYPE_ORIGINE_ETIQ.isEmpty()) return 1;
    const auto t = Table(numero_usine);
    if (!t) return -1;
    const Lecture l = Lit_colonne(*t, QStringLiteral("ECHELLE"), code, langue);
    switch (l.etat) {
        case Etat_lecture::Ligne: return int16_t(platform::Val(Texte(l.valeur)));
        case Etat_lecture::Sans_ligne: return -1;
        case Etat_lecture::Echec: break;
    }
    return 0;
}

bool Enregistre_echelle_etiquette(int16_t numero_usine, const QString& code, const QString& langue, int16_t echelle) {
    const auto t = Table(numero_usine);
    if (!t) return false;
    // -1 means no row and leads to the Insert. A failed read gives 0 and takes the Update, which
    // returns false if it writes no row, so doubt never adds a second row.
    if (Renvoie_echelle_etiquette(numero_usine, code, langue) >= 0)
        return Met_a_jour(*t, QStringLiteral("ECHELLE"), int(echelle), code, langue);
    return Insere(*t, code, langue, {QStringLiteral("ECHELLE"), QStringLiteral("COULEUR")},
                  {int(echelle), couleur_blanche});
}

QString Renvoie_couleur_etiquette(int16_t numero_usine, const QString& code, const QString& langue) {
    const auto t = Table(numero_usine);
    if (!t) return QStringLiteral("0");
    const Lecture l = Lit_colonne(*t, QStringLiteral("COULEUR"), code, langue);
    // For a label without row the own database answers "0" and the formulation schema an empty
    // text; Couleur_montree shows both as white.
    if (l.etat == Etat_lecture::Sans_ligne && !t->formulation) return QStringLiteral("0");
    return Texte(l.valeur);
}

bool Enregistre_couleur_etiquette(int16_t numero_usine, const QString& code, const QString& langue,
                                  const QString& couleur) {
    const auto t = Table(numero_usine);
    if (!t) return false;
    // Only a label without row gets the scale of 100; an existing row keeps its own scale.
    return Ecrit_colonne(*t, code, langue, QStringLiteral("COULEUR"), foundation::Texte_lie(couleur),
                         {QStringLiteral("ECHELLE")}, {100});
}

QString Renvoie_masque_etiquette(int16_t numero_usine, const QString& code, const QString& langue) {
    const auto t = Table(numero_usine);
    if (!t) return {};
    const Lecture l = Lit_colonne(*t, QStringLiteral("MASQUE"), code, langue);
    // No table, no row, a failed read and mask number 0 all come out as an empty name, without a
    // search among the masks.
    const int numero = l.etat == Etat_lecture::Ligne ? int(platform::Val(Texte(l.valeur))) : 0;
    return numero == 0 ? QString() : factories::Renvoie_nom_masque(numero);
}

bool Enregistre_masque_etiquette(int16_t numero_usine, const QString& code, const QString& langue,
                                 const QString& nom_masque) {
    const auto t = Table(numero_usine);
    if (!t) return false;
    // An unchanged mask is not written again. As a label without mask reads as an empty name,
    // giving it an empty name succeeds without creating a row.
    if (Renvoie_masque_etiquette(numero_usine, code, langue) == nom_masque) return true;
    const int numero = factories::Renvoie_no_masque(nom_masque);
    return Ecrit_colonne(*t, code, langue, QStringLiteral("MASQUE"), numero,
                         {QStringLiteral("ECHELLE"), QStringLiteral("COULEUR")}, {100, couleur_blanche});
}

// These two dates are markers, not real sendings: day zero means no row, the day after means a row
// whose date is empty. They must stay different, because Enregistre_date_envoi_etiquette inserts
// on the first and updates on the second.
QDateTime Date_envoi_sans_ligne() { return QDateTime(platform::Date_zero(), QTime(0, 0)); }
QDateTime Date_envoi_vide() { return QDateTime(platform::Date_zero().addDays(1), QTime(0, 0)); }

bool Dates_envoi_tenues() {
    const auto t = Table(factories::CODE_USINE);
    // The table must be there and its connection open; either one missing gives false.
    return t && t->base;
}

QDateTime Renvoie_date_envoi_etiquette(int16_t numero_usine, const QString& code, const QString& langue) {
    const auto t = Table(numero_usine);
    if (!t) return Date_envoi_sans_ligne();
    const Lecture l = Lit_colonne(*t, QStringLiteral("DATE_ENVOI"), code, langue);
    if (l.etat != Etat_lecture::Ligne) return Date_envoi_sans_ligne();
    const auto date = t->formulation ? formula::Date(l.valeur) : foundation::Lit_date_base(l.valeur);
    // An unreadable date is answered as an empty one and not as a missing row, so the next sending
    // updates the row in place.
    return date && date->isValid() ? *date : Date_envoi_vide();
}

// Uses the clock that Enregistre_date_envoi_etiquette falls back on, so a moment taken here can
// later be given to it as `prise`.
QDateTime Heure_dates_envoi() {
    const auto t = Table(factories::CODE_USINE);
    return t ? Maintenant(*t) : platform::Maintenant();
}

bool Enregistre_date_envoi_etiquette(int16_t numero_usine, const QString& code, const QString& langue,
                                     const QString& couleur, const QDateTime& prise) {
    Ecrit_journal(QStringLiteral("Je contrôle la date d'envoi de l'étiquette ") + code + QLatin1Char('/') + langue +
                  QStringLiteral(" pour l'usine ") + QString::number(numero_usine));
    const auto t = Table(numero_usine);
    if (!t) return false;
    const QDateTime envoi = Renvoie_date_envoi_etiquette(numero_usine, code, langue);
    Ecrit_journal(QStringLiteral("Date d'envoi : ") + platform::Texte_date_defaut(envoi));
    // A valid `prise` is stored as the sending date; otherwise the moment of this call is.
    const QDateTime maintenant = prise.isValid() ? prise : Maintenant(*t);
    // An empty colour leaves the stored one alone in an Update, and is written as null in a new
    // row.
    const bool avec_couleur = !couleur.isEmpty();

    if (envoi == Date_envoi_sans_ligne()) {
        return Insere(*t, code, langue, {QStringLiteral("COULEUR"), QStringLiteral("DATE_ENVOI")},
                      {avec_couleur ? foundation::Texte_lie(couleur) : QVariant(), Date_stockee(*t, maintenant)},
                      {QStringLiteral("?"), Marque_date(*t)});
    }
    if (!t->formulation) {
        Ecrit_journal(QStringLiteral("Je cherche à mettre à jour l'étiquette ") + code + QLatin1Char('/') + langue);
        // The own database's row is looked for again before the Update; if it cannot be read, the
        // journal says so and nothing is written.
        if (Lit_colonne(*t, QStringLiteral("DATE_ENVOI"), code, langue).etat != Etat_lecture::Ligne) {
            Ecrit_journal(QStringLiteral("Je ne l'ai pas trouvée"));
            return false;
        }
        Ecrit_journal(QStringLiteral("Je l'ai trouvée et je la mets au ") + platform::Texte_date_defaut(maintenant));
    }
    // With a colour, the own database gets "Update ECHELLE_ETIQUETTE set DATE_ENVOI = ?, COULEUR =
    // ?" and then the key. The values must keep that order: date, colour, factory, code, language.
    QString instruction = QStringLiteral("Update ") + t->nom + QStringLiteral(" set DATE_ENVOI = ") + Marque_date(*t);
    QVariantList valeurs{Date_stockee(*t, maintenant)};
    if (avec_couleur) {
        instruction += QStringLiteral(", COULEUR = ?");
        valeurs << foundation::Texte_lie(couleur);
    }
    return Execute(instruction + cle, valeurs + Valeurs_cle(*t, code, langue), t->base);
}

// Only the first two characters count, in either case: "cm204" matches, "C204" does not.
bool Est_etiquette_commande_minerale(const QString& code) { return code.left(2).toUpper() == QLatin1String("CM"); }

// Nothing returned means that the label has no row, which Verifie_envoi_commerciaux uses to create
// one. False also covers the codes starting with CM and a closed formulation connection. Database
// errors pass to the caller.
std::optional<bool> Lit_envoi_commerciaux(const QString& code) {
    if (Est_etiquette_commande_minerale(code) || !foundation::OraDatabaseOrigEtiq) return false;
    QVariantList drapeaux;
    platform::Resultat_ptr r;
    foundation::Execute_requete(
        QStringLiteral(
            "Select ENVOI_COMMERCIAUX from VESTRIM_ECHELLE_ETIQ where CODE_USINE = ? and CODE_ETIQUETTE = ?"),
        {Site(), foundation::Texte_lie(code)}, foundation::OraDatabaseOrigEtiq, &r);
    // The key has no language, so a label may bring several rows. Flags of null and 1 give true,
    // null and 0 give false.
    for (; r && !r->Fin(); r->Suivant()) drapeaux << r->Valeur(0);
    if (drapeaux.isEmpty()) return std::nullopt;
    // Rows added later by the other writes (another language) carry an empty flag: the label goes
    // when one of its rows says so.
    for (const QVariant& d : drapeaux)
        if (platform::Val(Texte(d)) != 0) return true;
    return false;
}

bool Verifie_envoi_commerciaux(const QString& code) {
    if (Est_etiquette_commande_minerale(code) || !foundation::OraDatabaseOrigEtiq) return false;
    std::optional<bool> envoi;
    try {
        envoi = Lit_envoi_commerciaux(code);
    } catch (const platform::Erreur_base& e) {
        Journalise_erreur(e.description);
        return false;
    }
    // Past this point the label has no row at all in the schema.
    if (envoi) return *envoi;
    Ecrit_journal(QStringLiteral("Avant de créer l'étiquette ") + code +
                  QStringLiteral(" dans la table VESTRIM_ECHELLE_ETIQ"));
    if (Execute(QStringLiteral(
                    "Insert into VESTRIM_ECHELLE_ETIQ(CODE_USINE,CODE_ETIQUETTE,ENVOI_COMMERCIAUX) values(?,?,1)"),
                {Site(), foundation::Texte_lie(code)}, foundation::OraDatabaseOrigEtiq))
        Ecrit_journal(QStringLiteral("Etiquette créée."));
    return false;
}

// Sets the flag on the label's rows in every language. It adds no row: without one, or without a
// connection, Execute journals the failure and the answer is false.
bool Enregistre_envoi_commerciaux(const QString& code, bool envoi) {
    return Execute(QStringLiteral("Update VESTRIM_ECHELLE_ETIQ set ENVOI_COMMERCIAUX = ? where CODE_USINE = ? and "
                                  "CODE_ETIQUETTE = ?"),
                   {envoi ? 1 : 0, Site(), foundation::Texte_lie(code)}, foundation::OraDatabaseOrigEtiq);
}

}  // namespace labels
