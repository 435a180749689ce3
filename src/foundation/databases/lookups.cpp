/*
 * Reads and writes the program's own database, hiding which of its two forms is in use.
 * Mode_fichier() decides at each call: the file behind base_usines is addressed directly, the data
 * source behind connexion_usines through Execute_requete. The named lookups build one query each,
 * run it with Valeur_base_usines and turn the answer into a text or a number with Texte or Code.
 * The database must have been opened beforehand; in file mode a missing connection throws, and
 * Existe_table_base_usines answers False in either mode.
 */
#include "foundation/databases/lookups.h"

#include "foundation/databases/connections.h"
#include "foundation/databases/query_runner.h"
#include "foundation/own_database/schema_helpers.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"

namespace foundation {

namespace {

// No row and a Null column both become an empty text, so callers cannot tell an unknown key from
// an empty field.
QString Texte(const std::optional<QVariant>& v) { return v && !v->isNull() ? v->toString() : QString(); }
// A code: the integer value of the column's text, 0 when it is not a number.
int Code(const std::optional<QVariant>& v) { return v ? v->toString().trimmed().toInt() : 0; }

// A column name cannot be bound to a "?", so it is written into the statement: pass only fixed
// names from the code, not outside text.
QString Par_usine(const char* colonne, int code_usine) {
    return QStringLiteral("Select %1 from USINES where CODE_USINE = %2")
        .arg(QString::fromLatin1(colonne), QString::number(code_usine));
}

// Shared by the whole program and changed only by Base_fichier_imposee; while it is set, every
// function here that relies on Mode_fichier() turns to the file.
bool fichier_impose = false;

// The file mode's base is read: in the file mode, or while a file's opening imposes it.
bool Mode_fichier() { return configuration_site.base_usines_access || fichier_impose; }

}  // namespace

bool Base_fichier_active() { return Mode_fichier(); }

// Tests both that a connection exists and that it is open. The reference points to the object held
// by the program-wide variable, so it must not be kept after that variable is closed or reopened.
platform::Connexion& Base_usines_active() {
    platform::Connexion* base = Mode_fichier() ? base_usines.get() : connexion_usines.get();
    if (!base || !base->Ouverte())
        throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                    QStringLiteral("La base USINES n'est pas ouverte."));
    return *base;
}

// Keeps the previous value instead of assuming False, so that scopes can nest: an inner one ending
// inside an outer one puts True back, and only the outer one returns to False. The destructor also
// restores it when an exception leaves the scope.
Base_fichier_imposee::Base_fichier_imposee() : avant(fichier_impose) { fichier_impose = true; }
Base_fichier_imposee::~Base_fichier_imposee() { fichier_impose = avant; }

// Gives the first column of the first row. No row gives nullopt, whereas a row whose column is
// Null gives a filled optional holding a null value; Texte treats both alike. A connection passed
// as autre_base takes precedence over the mode.
std::optional<QVariant> Valeur_base_usines(const QString& requete, const QVariantList& valeurs,
                                           platform::Connexion* autre_base) {
    platform::Resultat_ptr r;
    if (autre_base) {
        r = autre_base->Requete(requete, valeurs);
    } else if (Mode_fichier()) {
        if (!base_usines)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base USINES n'est pas ouverte."));
        r = base_usines->Requete(requete, valeurs);
    } else {
        Execute_requete(requete, valeurs, connexion_usines, &r);
    }
    if (!r || r->Fin()) return std::nullopt;
    // Taken before the result is closed.
    QVariant v = r->Valeur(0);
    r->Ferme();
    return v;
}

// Gives the first column of every row, in the order of the query. Null values are kept, so the
// size equals the number of rows; no row gives an empty vector.
std::vector<QVariant> Valeurs_base_usines(const QString& requete, const QVariantList& valeurs) {
    platform::Resultat_ptr r;
    if (Mode_fichier()) {
        if (!base_usines)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base USINES n'est pas ouverte."));
        r = base_usines->Requete(requete, valeurs);
    } else {
        Execute_requete(requete, valeurs, connexion_usines, &r);
    }
    std::vector<QVariant> lues;
    if (!r) return lues;
    for (; !r->Fin(); r->Suivant()) lues.push_back(r->Valeur(0));
    r->Ferme();
    return lues;
}

// For statements that change the database, following the same choice of connection as the reads;
// the return value is handed on from whichever call ran.
long Execute_base_usines(const QString& requete, const QVariantList& valeurs) {
    if (Mode_fichier()) {
        if (!base_usines)
            throw platform::Erreur_base(platform::erreurs_base::connexion_fermee,
                                        QStringLiteral("La base USINES n'est pas ouverte."));
        return base_usines->Execute(requete, valeurs);
    }
    return Execute_requete(requete, valeurs, connexion_usines);
}

// Compares without regard to case, as the spelling of table names may differ between the two
// database forms. Without a connection it answers False, where the reads in file mode would throw.
bool Existe_table_base_usines(const QString& table) {
    platform::Connexion* base = Mode_fichier() ? base_usines.get() : connexion_usines.get();
    if (!base) return false;
    for (const QString& t : base->Tables())
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Renvoie_nom_espece(const QString& code_espece) {
    return Texte(Valeur_base_usines(QStringLiteral("Select NOM_ESPECE from ESPECES where CODE_ESPECE = ?"),
                                    {Texte_lie(code_espece)}));
}

QString Renvoie_code_espece(const QString& nom_espece) {
    return Texte(Valeur_base_usines(QStringLiteral("Select CODE_ESPECE from ESPECES where NOM_ESPECE = ?"),
                                    {Texte_lie(nom_espece)}));
}

QString Renvoie_nom_espece_ORBEN(const QString& code_espece) {
    return Texte(Valeur_base_usines(QStringLiteral("Select NOM_ESPECE from ESPECES_ORBEN where CODE_ESPECE = ?"),
                                    {Texte_lie(code_espece)}));
}

QString Renvoie_code_espece_ORBEN(const QString& nom_espece) {
    return Texte(Valeur_base_usines(QStringLiteral("Select CODE_ESPECE from ESPECES_ORBEN where NOM_ESPECE = ?"),
                                    {Texte_lie(nom_espece)}));
}

// An unknown name gives 0, so 0 cannot serve as the code of a real entry.
int Renvoie_code_commercial(const QString& nom_commercial) {
    return Code(Valeur_base_usines(QStringLiteral("Select CODE_COMMERCIAL from COMMERCIAL where NOM_COMMERCIAL = ?"),
                                   {Texte_lie(nom_commercial)}));
}

QString Renvoie_nom_commercial(int code_commercial) {
    return Texte(Valeur_base_usines(QStringLiteral("Select NOM_COMMERCIAL from COMMERCIAL where CODE_COMMERCIAL = ") +
                                    QString::number(code_commercial)));
}

QString Renvoie_email_commercial(int code_commercial) {
    return Texte(Valeur_base_usines(QStringLiteral("Select EMAIL_COMMERCIAL from COMMERCIAL where CODE_COMMERCIAL = ") +
                                    QString::number(code_commercial)));
}

// On an empty table MAX still returns one row holding Null, whose text converts to 0, so the first
// code is 1; with 41 as the highest the answer is 42. Going through a double accepts a text such
// as "41.0", which toInt would turn into 0. Nothing is reserved: two calls without an insert in
// between give the same code.
int Renvoie_nouveau_code_commercial() {
    const auto v = Valeur_base_usines(QStringLiteral("Select MAX(CODE_COMMERCIAL) from COMMERCIAL"));
    return (v ? static_cast<int>(v->toString().toDouble()) : 0) + 1;
}

QString Renvoie_nom_usine(int code_usine) { return Texte(Valeur_base_usines(Par_usine("NOM_USINE", code_usine))); }

QString Renvoie_code_usine_ORBEN(int code_usine) {
    return Texte(Valeur_base_usines(Par_usine("CODE_USINE_ORBEN", code_usine)));
}

QString Renvoie_code_usine_gestion(int code_usine) {
    return Texte(Valeur_base_usines(Par_usine("CODE_USINE_GESTION", code_usine)));
}

// Lets the caller look the name up in another database than the active one; a null autre_base
// means the active one.
int Renvoie_code_usine(const QString& nom_usine, platform::Connexion* autre_base) {
    return Code(Valeur_base_usines(QStringLiteral("Select CODE_USINE from USINES where NOM_USINE = ?"),
                                   {Texte_lie(nom_usine)}, autre_base));
}

// The reverse of Renvoie_code_usine_ORBEN. If several factories share the site, the first row
// returned wins, and the query sets no order.
int Renvoie_code_usine_du_site(const QString& site) {
    return Code(Valeur_base_usines(QStringLiteral("Select CODE_USINE from USINES where CODE_USINE_ORBEN = ?"),
                                   {Texte_lie(site)}));
}

int Renvoie_code_usine_du_site_2(const QString& site) { return Renvoie_code_usine_du_site(site); }

}  // namespace foundation
