/*
 * Saves the factory record held in `usine`, with its nutrient, logo and sequence lists, into the
 * database returned by Base_propre. The three saving entry points pass their writes to
 * En_transaction, which commits them together or turns a database error into a message and False.
 * The record goes through Ecrit_ligne once for USINES and once for USINES_SUITE: Colonnes_ecrites
 * picks the columns, Valeur_stockee converts the fields, and Marque turns the results into SQL
 * marks and bound values. The lists are saved by deleting the factory's rows and inserting them
 * again. The statements are keyed by CODE_USINE, so it must designate the record in memory before
 * a call.
 */
#include "factories/record/factory_writer.h"

#include <functional>

#include "factories/record/factory_fields.h"
#include "factories/record/factory_record.h"
#include "factories/record/own_base.h"
#include "foundation/startup/site_config.h"
#include "platform/database/transaction.h"
#include "platform/ui/messages.h"

namespace factories {
namespace {

bool Mode_fichier() { return foundation::configuration_site.base_usines_access; }

// The value a column is stored with, or a null QVariant for Null.
QVariant Valeur_stockee(const Colonne_usine& c, const platform::Connexion& base) {
    const QVariant v = c.Valeur(usine);
    switch (c.genre) {
        case Genre::Texte: {
            QString t = v.toString();
            // The cut applies to columns flagged C50 in the file mode only; in the SQL mode the
            // text keeps its full length.
            if ((c.options & C50) && Mode_fichier()) t.truncate(50);
            // The null QVariant returned here makes Marque write the keyword Null instead of
            // binding an empty text; this needs the NUL flag on the column.
            if (t.isEmpty() && (c.options & NUL)) return {};
            return t;
        }
        case Genre::Booleen: return int(Booleen_base(v.toBool()));
        case Genre::Entier:
        case Genre::Long:
        case Genre::Drapeau: return v.toInt();
        case Genre::Date:
            // The embedded file holds dates as the texts its date functions read.
            if (base.Moteur_base() == platform::Moteur::Sqlite)
                return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Other engines get a bound date-time, so its text form is left to the driver.
            return v.toDateTime();
    }
    return {};
}

// The columns the writer stores: every column of the table, but the date of the last retrieval,
// which only the retrieval writes. The columns a base may hold in both tables are written where
// it holds them.
std::vector<const Colonne_usine*> Colonnes_ecrites(platform::Connexion& base, Table_usine table,
                                                   const QString& nom_table) {
    // Column names are put in upper case because engines may report them in another case, and the
    // `contains` test below is case-sensitive.
    QStringList tenues;
    for (const QString& c : base.Colonnes(nom_table)) tenues << c.toUpper();
    std::vector<const Colonne_usine*> l;
    for (const auto& c : Colonnes_usine()) {
        if (c.colonne == QLatin1String("DATE_DERNIERE_RECUP")) continue;
        // A column that may exist in both tables is tested against the real columns of
        // `nom_table`, whatever its own `table` says, so one field can be saved twice, once in
        // each table.
        if (Aussi_dans_usines(c)) {
            if (tenues.contains(c.colonne)) l.push_back(&c);
        } else if (c.table == table) {
            l.push_back(&c);
        }
    }
    return l;
}

// Null is written as the keyword, every other value bound.
QString Marque(const QVariant& v, QVariantList& valeurs) {
    // `valeurs` grows in the same order as the marks are produced, which is what pairs a "?" with
    // its value. For 5, Null and "x" the marks are ?, Null, ? and only two values are bound.
    if (v.isNull()) return QStringLiteral("Null");
    valeurs << v;
    return QStringLiteral("?");
}

// Counts the factory's rows first to choose between Update and Insert, then builds the SQL text
// and the value list in a single pass over the columns, so that both stay in step.
void Ecrit_ligne(platform::Connexion& base, Table_usine table, const QString& nom_table) {
    const auto colonnes = Colonnes_ecrites(base, table, nom_table);
    auto r = Requete_journalisee(
        base, QStringLiteral("Select count(*) from ") + nom_table + QStringLiteral(" where CODE_USINE = ?"),
        {int(CODE_USINE)});
    const bool existe = !r->Fin() && r->Valeur(0).toInt() > 0;
    // The result is closed before the next statement runs on the same connection.
    r->Ferme();

    QVariantList valeurs;
    QString sql;
    if (existe) {
        QStringList items;
        for (const auto* c : colonnes)
            items << c->colonne + QStringLiteral(" = ") + Marque(Valeur_stockee(*c, base), valeurs);
        sql = QStringLiteral("Update ") + nom_table + QStringLiteral(" set ") + items.join(QLatin1Char(',')) +
              QStringLiteral(" where CODE_USINE = ?");
        // The code is bound last because the "?" of the where clause comes after those of the set
        // list.
        valeurs << int(CODE_USINE);
    } else {
        // Here the code comes first, in the names, the marks and the values alike; the three lists
        // must keep the same order.
        QStringList noms{QStringLiteral("CODE_USINE")}, marques{QStringLiteral("?")};
        valeurs << int(CODE_USINE);
        for (const auto* c : colonnes) {
            noms << c->colonne;
            marques << Marque(Valeur_stockee(*c, base), valeurs);
        }
        sql = QStringLiteral("Insert into ") + nom_table + QLatin1Char('(') + noms.join(QLatin1Char(',')) +
              QStringLiteral(") values(") + marques.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    Execute_journalise(base, sql, valeurs);
}

// Deleting first means that nutrients removed from the list disappear from the table too, and that
// an empty list leaves the factory without rows. Call it only inside a transaction, or a failed
// insert would lose the old rows.
void Ecrit_nutriments(platform::Connexion& base) {
    Execute_journalise(base, QStringLiteral("Delete from NUTRIMENTS_USINE where CODE_USINE = ?"), {int(CODE_USINE)});
    // The smaller of the declared count and the real size is used: entries beyond the count are
    // not saved, and a count that is too high does not read past the end. NO_ORDRE then runs from
    // 1 to n.
    const int n = std::min<int>(nb_nutriments_usine, liste_nutriments_usine.size());
    for (int i = 0; i < n; ++i)
        Execute_journalise(
            base, QStringLiteral("Insert into NUTRIMENTS_USINE(CODE_USINE,NOM_NUTRIMENT,NO_ORDRE) values(?,?,?)"),
            {int(CODE_USINE), liste_nutriments_usine[i], i + 1});
}

void Ecrit_logos(platform::Connexion& base) {
    Execute_journalise(base, QStringLiteral("Delete from LOGO_ESPECE where CODE_USINE = ?"), {int(CODE_USINE)});
    // Same bound as for the nutrients: NB_LOGOS_ESPECE limits what is saved, the vector's size
    // limits what is read.
    const int n = std::min<int>(NB_LOGOS_ESPECE, int(logos_espece.size()));
    for (int i = 0; i < n; ++i) {
        const auto& l = logos_espece[size_t(i)];
        Execute_journalise(
            base,
            QStringLiteral("Insert into LOGO_ESPECE(CODE_USINE,CODE_ESPECE,NOM_LOGO,XPOURCENT,YPOURCENT,"
                           "LARGEUR,HAUTEUR) values(?,?,?,?,?,?,?)"),
            {int(CODE_USINE), l.code_espece, l.nom_logo, l.x_pourcent, l.y_pourcent, l.largeur, l.hauteur});
    }
}

// Replaces the factory's sequence rows whole, like the two lists above; the email flag goes
// through Booleen_base to get the true value of the mode in force.
void Ecrit_sequences(platform::Connexion& base) {
    Execute_journalise(base, QStringLiteral("Delete from DESTINATION_SEQUENCE where CODE_USINE = ?"),
                       {int(CODE_USINE)});
    const int n = std::min<int>(nb_destinations_sequences, int(destinations_sequences.size()));
    for (int i = 0; i < n; ++i) {
        const auto& d = destinations_sequences[size_t(i)];
        Execute_journalise(
            base,
            QStringLiteral(
                "Insert into DESTINATION_SEQUENCE(CODE_USINE,CODE_SEQUENCE,DESTINATION,EMAIL) values(?,?,?,?)"),
            {int(CODE_USINE), d.code_sequence, d.destination, int(Booleen_base(d.email))});
    }
}

// Runs `travail` in one transaction on the own database. On failure: rolled back, `echec`
// followed by the engine's reason shown, False.
bool En_transaction(const std::function<void(platform::Connexion&)>& travail, const QString& echec) {
    try {
        // Base_propre is called inside the try so that a closed database ends in the same message
        // and False as a failing statement.
        platform::Connexion& base = Base_propre();
        platform::Transaction transaction(base);
        travail(base);
        // Reached only when `travail` returns without throwing, so a writer signals failure by
        // letting the exception pass.
        transaction.Valide();
        return true;
    } catch (const platform::Erreur_base& e) {
        // The transaction object is already destroyed when this handler runs, so it is not kept
        // open while the user reads the message.
        platform::MsgBox(echec + QStringLiteral("\nAucune modification n'a été enregistrée.\n\n") + e.description,
                         platform::Boutons::Ok, platform::Icone::Critique);
        return false;
    }
}

}  // namespace

int16_t Booleen_base(bool valeur) {
    if (!valeur) return 0;
    return Mode_fichier() ? -1 : 1;
}

bool Ecrit_usine() {
    return En_transaction(
        [](platform::Connexion& base) {
            // The order of these writes does not affect what is kept on failure, as they share one
            // transaction.
            Ecrit_nutriments(base);
            Ecrit_ligne(base, Table_usine::USINES, QStringLiteral("USINES"));
            Ecrit_ligne(base, Table_usine::USINES_SUITE, QStringLiteral("USINES_SUITE"));
            Ecrit_logos(base);
            Ecrit_sequences(base);
        },
        QStringLiteral("Impossible d'enregistrer l'usine ") + usine.NOM_USINE + QStringLiteral(" !"));
}

bool Ecrit_nutriments_usine() {
    return En_transaction(Ecrit_nutriments, QStringLiteral("Impossible d'enregistrer les nutriments de l'usine ") +
                                                usine.NOM_USINE + QStringLiteral(" !"));
}

bool Ecrit_destinations_sequences() {
    return En_transaction(Ecrit_sequences,
                          QStringLiteral("Impossible d'enregistrer les destinations des séquences de l'usine ") +
                              usine.NOM_USINE + QStringLiteral(" !"));
}

}  // namespace factories
