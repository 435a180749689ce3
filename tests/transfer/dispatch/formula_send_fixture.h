#pragma once
// What the tests of the formula send share: the formulas of the tests, the formulation stand-in that
// holds them, a workstation of the mill set up to send them by FTP, the RJE file of a send as the
// transfer command writes it, and a fixture with a real local FTP server.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "common/ftp_server.h"
#include "formula/record/formula_record.h"
#include "transfer/dispatch/dispatcher.h"

namespace essai_envoi {

// A formula of the tests: number 3500000k, version v (internal 10 v), named "ALIMENT k Vv" so that
// each version can be told apart in any file; with a supplementation ("MED"), the supplemented
// formula of the same number and version, named "ALIMENT k MED Vv", of management code "GkMED".
formula::Type_formule Formule(int k, int v, const QString& supplementation = QString());
// Its name, as its files show it.
QString Nom_formule(int k, int v, const QString& supplementation = QString());

// The stand-in of the formulation base: formulas 1 to `formules`, versions 1 to `versions` each, none
// in production.
void Prepare_formulation(const QString& chemin, int formules = 3, int versions = 2);

// A workstation of the mill: its work folder `dossier` + `poste` + "/TEMP35/", its factory folder,
// the formulation base (`dossier` + "FORMULATION.DB"), the factory's destination (by FTP to `ftp`,
// in `format`, named `nom`), in mode 3, the versions sent put into production.
void Prepare_poste(const QString& dossier, const QString& poste, const QString& ftp, const QString& format,
                   const QString& nom);

// A formula of a send: k, version, supplementation.
struct Envoyee {
    Envoyee(int k_, int v_, const QString& supplementation_ = QString())
        : k(k_), v(v_), supplementation(supplementation_) {}
    int k = 0;
    int v = 0;
    QString supplementation;
};
// Writes the send's RJE file with these formulas in the work folder, as RJE35_<numero>.TMP.
QString Rje(const std::vector<Envoyee>& formules, int numero);

// The formula send on a workstation with a real FTP server.
class File_formules : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Poste(const QString& poste, const QString& format, const QString& nom);
    QString Adresse() const;
    QString Attente() const;
    // A send of these formulas, as the transfer command makes it.
    transfer::Bilan_envoi Envoie(const std::vector<Envoyee>& formules);
    // How many times each version's name stands in the server's file `nom`, in the waiting file
    // `nom`, in what the upload hook of an "emporte" server took away.
    int Sur_le_serveur(const QString& nom, int k, int v, const QString& supplementation = QString()) const;
    int En_attente(const QString& nom, int k, int v) const;
    // How many times the factory came to hold version v of formula k under the name `nom` of the
    // server, as its journal tells it: each file stored or renamed to that name counts once per time
    // it holds it.
    int Livraisons(const QString& nom, int k, int v) const;
    int Emporte(int k) const;
    QStringList Fichiers_en_attente() const;
    // The production date of formula k's version v, "<null>" when it has none.
    QString Production(int k, int v) const;
    bool En_production(int k, int v) const;

    QString dossier;
    testsupport::Serveur_ftp serveur;
    QStringList vus;
    QString fin;
    int numero = 4710;
};

}  // namespace essai_envoi
