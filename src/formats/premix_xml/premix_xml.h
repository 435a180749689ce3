#pragma once
// Premix XML sending: a factory with ENVOI_XML receives, besides its formula files, the XML files
// the formulation system leaves in ORIGINE_XML ("fo_" + number + "_" + version + ".xml"). Before a
// transfer the user picks the formulas whose file goes: each is copied to DESTINATION_XML, and a
// preparation sheet of each is mailed to the factory's XML recipients (DESTINATAIRE_XML).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace foundation {
class Modele_grille;
}

namespace formats {

// A formula of the transfer's selection, as its list line gives it.
struct Formule_xml {
    QString numero;
    QString version;  // the displayed version
    QString nom;
    bool operator==(const Formule_xml&) const = default;
};

QString Nom_fichier_xml(const QString& numero, const QString& version);

// Moves the XML files of `origine` last changed before `limite` (midnight) into its folder
// "Archives" (made when missing; a file of the same name there is replaced). Gives the number moved.
int Archive_fichiers_xml(const QString& origine, const QDate& limite);

// The formulas of the transfer list's selected lines (name in characters 1 to 30, number in 31 to
// 40, displayed version from 41) whose XML file is in `origine`, in list order.
QList<Formule_xml> Formules_avec_xml(const QStringList& lignes_selection, const QString& origine);

// The grid of the window: "N°", "Code", "Ver", "Nom", "OK"; each formula ticked.
void Remplit_grille_xml(foundation::Modele_grille& grille, const QList<Formule_xml>& formules);
// The ticked rows of the grid.
QList<Formule_xml> Formules_cochees(const foundation::Modele_grille& grille);
// A press on row `depart` and a release on row `arrivee` of the OK column: every row between them
// takes the opposite of the pressed row's mark (rows below 1 count as row 1).
void Bascule_plage_xml(foundation::Modele_grille& grille, int depart, int arrivee);

// The mail's body: its heading line, then the codes five to a line, separated by ", ".
QString Corps_courriel_xml(const QStringList& codes);

inline const QString sujet_courriel_xml =
    QStringLiteral("Envoi de fichiers XML pour mise en place de prémix dans la matrice DASMORE");

// What a sending did.
struct Resultat_envoi_xml {
    int nb_envoyees = 0;  // XML files copied, sheets written
    QStringList fiches;   // the sheets this run wrote (deleted once mailed or on failure)
    QStringList codes;    // formula numbers sent, in order
    bool copie_echouee = false;
    bool courriel_envoye = false;
};

// Sends the ticked formulas: for each whose XML file is still there and whose version can be read,
// a preparation sheet in REP_TEMP and the XML file copied to DESTINATION_XML; then the sheets mailed
// to `destinataires` with the result shown. A formula that cannot be read is skipped with a
// message; a copy that fails stops the sending (nothing is mailed) with the folder named.
Resultat_envoi_xml Envoie_fichiers_xml(const QList<Formule_xml>& formules, const QStringList& destinataires);

}  // namespace formats
