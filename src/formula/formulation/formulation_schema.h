#pragma once
// The formulation system's schema as this program relies on it, as data: the tables it reads and
// writes, with the columns it uses and their keys. A stand-in of the schema (an embedded file that
// the database layer opens with the Oracle functions) is made from it for the tests and the demo.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform {
class Connexion;
}

namespace formula {

enum class Type_formulation { Nombre, Decimal, Texte, Date };

struct Colonne_formulation {
    QString nom;
    Type_formulation type = Type_formulation::Texte;
    QString defaut;  // the column's DEFAULT expression; none when empty
};

struct Table_formulation {
    QString nom;
    std::vector<Colonne_formulation> colonnes;
    QStringList cle;
};

const std::vector<Table_formulation>& Tables_formulation();
const Table_formulation* Table_formulation_nommee(const QString& nom);

// Creates every table of the schema that `base` does not have yet, with its key. The base turns an
// empty text into Null on every text column, as Oracle does, so that "is Null" tests read the same
// on the stand-in.
void Cree_schema_formulation(platform::Connexion& base);

// A stand-in whose tonnage package refuses what it is given, as the real package does when it
// cannot record a tonnage: with `echec`, every later call of pck_st_pfo.f_ton_n fails (only those
// for the formula `formule` when it is not 0); without, the calls are recorded again.
void Fixe_echec_tonnages(platform::Connexion& base, bool echec, int32_t formule = 0);

// The label base's import tables (IMPORT_ETIQ_ENT, IMPORT_ETIQUETTE), which the label senders write
// and the imported-label reader reads. The label base may be another data source than the
// formulation schema: its stand-in gets them from Cree_schema_etiquettes_importees (a stand-in that
// is both gets both). Their import date IETIE_DATE takes the moment of the insert when none is given.
const std::vector<Table_formulation>& Tables_etiquettes_importees();
void Cree_schema_etiquettes_importees(platform::Connexion& base);

}  // namespace formula
