/*
 * Builds the setting in which a formula send is tested: a formulation database filled with known
 * formulas, a workstation described through process-wide settings, RJE files and a local FTP
 * server. A send writes its formulas to an RJE file, passes that file to the transfer code and
 * keeps the outcome and closing message. The checks then search the resulting files, or the
 * server's journal, for the name that Nom_formule gave each formula. The server must be running
 * before the workstation is set up, because the FTP address is made from its host and account.
 */
#include "transfer/dispatch/formula_send_fixture.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include "common/testsupport.h"
#include "factories/record/factory_record.h"
#include "formats/database_exports/export_common.h"
#include "formula/formulation/formulation_schema.h"
#include "formula/rje/rje_file.h"
#include "foundation/databases/connections.h"
#include "foundation/services/ftp.h"
#include "foundation/startup/globals.h"
#include "foundation/startup/site_config.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/ui/messages.h"
#include "transfer/dispatch/pending_ftp.h"

namespace essai_envoi {

// The checks count this name as a substring, so no name may be contained in another. "ALIMENT 1
// V1" is not found in "ALIMENT 1 MED V1", but it would be found in "ALIMENT 1 V10", so versions
// have to stay below 10.
QString Nom_formule(int k, int v, const QString& supplementation) {
    return supplementation.isEmpty() ? QStringLiteral("ALIMENT %1 V%2").arg(k).arg(v)
                                     : QStringLiteral("ALIMENT %1 %2 V%3").arg(k).arg(supplementation).arg(v);
}

formula::Type_formule Formule(int k, int v, const QString& supplementation) {
    formula::Type_formule f;
    // The number and internal version must match the rows of Prepare_formulation: k = 2, v = 1
    // gives 35000002 and 10, the SP_NR and VE_NR stored there.
    f.numero = 35000000 + k;
    f.version_interne = 10 * v;
    f.indice_version = v;
    f.nom = Nom_formule(k, v, supplementation);
    f.systeme = QStringLiteral("35");
    // With k = 1 and "MED" the codes become G1MED and U1MED, while the base factory code set below
    // stays U1.
    f.code_gestion = QStringLiteral("G%1").arg(k) + supplementation;
    f.code_usine = QStringLiteral("U%1").arg(k) + supplementation;
    if (!supplementation.isEmpty()) {
        f.code_usine_base = QStringLiteral("U%1").arg(k);
        f.code_supplementation = supplementation;
    }
    f.taille_batch = 1000;
    f.total = 100;
    // Formula 2 has more lines than the others: its files are longer.
    for (int i = 1; i <= (k == 2 ? 4 : 2); ++i) {
        formula::Type_ligne_mp m;
        m.numero_mp = m.numero_mp_ligne = 100 + i;
        m.nom_mp = QStringLiteral("MATIERE %1").arg(i);
        m.code_usine_mp = QStringLiteral("M%1").arg(i);
        m.code_gestion_mp = QStringLiteral("GM%1").arg(i);
        // The shares follow the number of lines so that the sums hold: 4 x 25 or 2 x 50 make 100
        // percent, 4 x 250 or 2 x 500 make the batch of 1000. Change the line count and these
        // together.
        m.pourcentage = k == 2 ? 25 : 50;
        m.quantite_batch = k == 2 ? 250 : 500;
        formula::Ajoute_ligne(f, m);
    }
    return f;
}

void Prepare_formulation(const QString& chemin, int formules, int versions) {
    const auto base = platform::Connexion::Ouvre_substitut_oracle(chemin, QStringLiteral("ORBEN"));
    formula::Cree_schema_formulation(*base);
    for (int k = 1; k <= formules; ++k) {
        base->Execute(QStringLiteral("INSERT INTO SP (NR,SY_NR,NM,LA,TO_INT) VALUES (?,35,?,1,1)"),
                      {35000000 + k, QStringLiteral("F%1").arg(k)});
        // DT_PD is left out of the insert, since a production date is what a send is expected to
        // add and what Production reads back.
        for (int v = 1; v <= versions; ++v)
            base->Execute(QStringLiteral("INSERT INTO ST_PFO (SP_NR,VE_NR,VE_NR_TOON,SY_NR,DT_VAN) VALUES "
                                         "(?,?,?,35,'2026-12-01 08:00:00')"),
                          {35000000 + k, 10 * v, v});
    }
}

// Calling this again moves the whole process to another workstation, as the settings are globals.
// The folders depend on `poste`, but FORMULATION.DB lies directly under `dossier`, so workstations
// share one database. `dossier` must end with a slash, because names are appended to it directly.
void Prepare_poste(const QString& dossier, const QString& poste, const QString& ftp, const QString& format,
                   const QString& nom) {
    platform::Fixe_horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    foundation::REP_TEMP = dossier + poste + QStringLiteral("/TEMP35/");
    QDir().mkpath(foundation::REP_TEMP);
    const QString usine_dossier = dossier + poste + QStringLiteral("/usine/");
    QDir().mkpath(usine_dossier);
    auto& u = factories::usine;
    u.NOM_USINE = QStringLiteral("MOULIN NORD");
    u.CODE_USINE_ORBEN = QStringLiteral("35");
    u.TYPE_ORIGINE = QStringLiteral("ORBEN");
    u.UID_ORIGINE = QStringLiteral("ORBEN");
    u.TYPE_TRANSFERT = 3;
    u.TYPE_DEST_USINE = QStringLiteral("FTP");
    u.FORMAT_FICHIER_FORM_DEST_USINE = format;
    u.NOM_FICHIER_FORM_DEST_USINE = nom;
    u.CHEMIN_FICHIER_FORM_DEST_USINE = usine_dossier;
    u.FTP_FICHIER_FORM_DEST_USINE = ftp;
    auto& site = foundation::configuration_site;
    site.FORMAT_DATE_ODBC = QStringLiteral("dd/mm/yyyy");
    site.MAJ_DATE_PROD_ORBEN = true;
    site.ENVOI_SYSTEMATIQUE_RJE = false;
    formats::formules_a_produire = true;
    foundation::repertoire_ftp = dossier + poste + QStringLiteral("/Ftp/");
    foundation::repertoire_programme = testsupport::Dossier_programmes();
    foundation::OraDatabaseOrig = platform::Connexion::Ouvre_substitut_oracle(
        dossier + QStringLiteral("FORMULATION.DB"), QStringLiteral("ORBEN"));
}

QString Rje(const std::vector<Envoyee>& formules, int numero) {
    const QString chemin = foundation::REP_TEMP + QStringLiteral("RJE35_%1.TMP").arg(numero);
    // False for the first formula and true for the rest, so that they all end up in one RJE file.
    // An empty list writes nothing, though the path is still returned.
    bool suite = false;
    for (const Envoyee& e : formules) {
        formula::Type_formule f = Formule(e.k, e.v, e.supplementation);
        EXPECT_TRUE(formula::Ecrit_formule_rje(f, chemin, suite));
        suite = true;
    }
    return chemin;
}

void File_formules::SetUp() {
    dossier = testsupport::Dossier_test();
    ASSERT_TRUE(serveur.Demarre());
    Prepare_formulation(dossier + QStringLiteral("FORMULATION.DB"));
    Poste(QStringLiteral("A"), QStringLiteral("DAT"), QStringLiteral("FORMULES.DAT"));
    // Answers Ok to each message so that a send does not wait for a user, and keeps the texts in
    // `vus` for the tests to check.
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) {
        vus << m.texte;
        return platform::Reponse::Ok;
    });
}

void File_formules::TearDown() {
    foundation::Libere_connexions();
    platform::Fixe_horloge(std::nullopt);
}

void File_formules::Poste(const QString& poste, const QString& format, const QString& nom) {
    Prepare_poste(dossier, poste, Adresse(), format, nom);
}

QString File_formules::Adresse() const {
    return "ftp://" + serveur.Utilisateur() + ":" + serveur.Mot_de_passe() + "@" + serveur.Hote();
}

QString File_formules::Attente() const { return transfer::Dossier_attente_ftp(Adresse()); }

transfer::Bilan_envoi File_formules::Envoie(const std::vector<Envoyee>& formules) {
    // Incremented before use, so the first send of a test writes RJE35_4711.TMP and later sends
    // get new names.
    const QString rje = Rje(formules, ++numero);
    const transfer::Bilan_envoi bilan = transfer::Envoie_formules_usine(rje, false);
    fin = transfer::Message_fin_transfert(bilan);
    // Also checks that the send left its RJE file in place, since removing a missing file fails.
    EXPECT_TRUE(QFile::remove(rje));
    return bilan;
}

int File_formules::Sur_le_serveur(const QString& nom, int k, int v, const QString& supplementation) const {
    return int(testsupport::Lit_fichier(serveur.Racine() + nom).count(Nom_formule(k, v, supplementation).toLatin1()));
}

int File_formules::En_attente(const QString& nom, int k, int v) const {
    return int(testsupport::Lit_fichier(Attente() + nom).count(Nom_formule(k, v).toLatin1()));
}

// Replays the journal in order, keeping the last known content of each name, so a delivery that
// was later overwritten still counts. A formula stored as a temporary file adds 0, its rename to
// `nom` adds 1, and a second such delivery brings the total to 2, where Sur_le_serveur would see
// only the final file.
int File_formules::Livraisons(const QString& nom, int k, int v) const {
    QHash<QString, QByteArray> contenus;
    int n = 0;
    const QByteArray cherche = Nom_formule(k, v).toLatin1();
    for (const testsupport::Evenement_ftp& e : serveur.Journal()) {
        if (e.genre == QLatin1String("STOR")) {
            contenus[e.nom] = e.contenu;
            if (e.nom == nom) n += int(e.contenu.count(cherche));
        } else if (e.genre == QLatin1String("RNTO")) {
            // The content moves with the rename, so the old name no longer holds it. A source name
            // never stored yields empty content and counts for nothing.
            contenus[e.autre] = contenus.take(e.nom);
            if (e.autre == nom) n += int(contenus[e.autre].count(cherche));
        }
    }
    return n;
}

// Adds up all the files taken away, whatever their names, but looks for version 1 only.
int File_formules::Emporte(int k) const {
    int n = 0;
    for (const QString& nom : QDir(serveur.Emportes()).entryList(QDir::Files))
        n += int(testsupport::Lit_fichier(serveur.Emportes() + nom).count(Nom_formule(k, 1).toLatin1()));
    return n;
}

QStringList File_formules::Fichiers_en_attente() const { return QDir(Attente()).entryList(QDir::Files, QDir::Name); }

// Reads through the current workstation's connection, so Prepare_poste must have run. Version 2 is
// looked up as VE_NR 20, and k and v should be among the seeded rows.
QString File_formules::Production(int k, int v) const {
    return testsupport::Lignes(
               foundation::OraDatabaseOrig,
               QStringLiteral("SELECT DT_PD FROM ST_PFO WHERE SP_NR = %1 AND VE_NR = %2").arg(35000000 + k).arg(10 * v))
        .value(0);
}

bool File_formules::En_production(int k, int v) const { return Production(k, v) != QLatin1String("<null>"); }

}  // namespace essai_envoi
