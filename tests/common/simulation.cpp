/*
 * Plays simulated months of work, one per seed, and makes a failing one replayable. Joue gives a
 * seed an empty folder, a reset program state and a Mois, whose generator, clock and message
 * handlers serve the month's function; a condition that does not hold is thrown as Echec_mois and
 * becomes a test failure listing the events and the command to play it again. The rest supplies
 * what can go wrong meanwhile: FTP servers with chosen behaviours and faults, and child processes
 * killed at a database statement or a transfer step, a point they announce through a marker file.
 */
#include "common/simulation.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>

#include "common/testsupport.h"
#include "foundation/services/ftp.h"
#include "platform/system/clock.h"
#include "platform/system/program_state.h"
#include "platform/ui/printing.h"

namespace testsupport {
void Fixe_dossier_test(const QString& d);
platform::Reponse Reponse_scriptee(const platform::Message& m);
std::optional<QString> Saisie_scriptee(const platform::Saisie& s);
}  // namespace testsupport

namespace testsupport::simulation {
namespace {

// The counter x is advanced in the caller's variable, so successive calls spread one seed over
// several unrelated-looking words.
std::uint64_t Splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// k must lie between 1 and 63: with 0 the right shift would be by 64 bits, which C++ leaves
// undefined.
std::uint64_t Rotation(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// Carries the simulated instant, in milliseconds since the epoch, from Arrete_au_point to the
// child process, where Reprend_horloge reads it.
constexpr char variable_horloge[] = "PIRANDEL_HORLOGE_SIMULEE";

bool Est_une_question(const platform::Message& m) { return m.attend && m.boutons != platform::Boutons::Ok; }

QString Une_ligne(QString texte) {
    texte.replace(QLatin1String("\r\n"), QLatin1String(" / "));
    texte.replace(QLatin1Char('\n'), QLatin1String(" / "));
    return texte;
}


// What a seed left (each file under `racine`, with its size and a digest of its bytes; a SQLite
// base as its tables' rows, sorted), for the seed's record below.
void Decrit_etat(const QString& racine, const QString& exclus, const QString& dossier_test, QStringList& lignes) {
    // The test's folder has another name at each run: its name in a file or a row is not the file's.
    const QByteArray nom_test = dossier_test.toUtf8();
    // Applied before the size and the digest are taken, so both describe the bytes after the
    // replacement and stay comparable between runs whose temporary folders differ in name or
    // length.
    const auto sans_dossier_test = [&](QByteArray octets) { return octets.replace(nom_test, "<TEST>/"); };
    QStringList fichiers;
    QDirIterator it(racine, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        if (!exclus.isEmpty() && chemin.startsWith(exclus)) continue;
        fichiers << chemin;
    }
    // The directory iterator promises no order; without the sort, two identical states could give
    // different records.
    fichiers.sort();
    for (const QString& chemin : fichiers) {
        const QString nom = chemin.mid(racine.size());
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly)) {
            lignes << nom + QStringLiteral(" : illisible");
            continue;
        }
        const QByteArray octets = sans_dossier_test(f.readAll());
        f.close();
        // Two SQLite files can hold the same rows in different bytes, so a digest would report
        // differences that mean nothing; a base is described by its contents instead.
        if (!octets.startsWith("SQLite format 3")) {
            lignes << QStringLiteral("%1 : %2 octets, %3")
                          .arg(nom)
                          .arg(octets.size())
                          .arg(QString::fromLatin1(QCryptographicHash::hash(octets, QCryptographicHash::Sha1).toHex()));
            continue;
        }
        lignes << nom + QStringLiteral(" : base");
        try {
            auto base = platform::Connexion::Ouvre_fichier(chemin, true);
            QStringList tables = base->Tables();
            tables.sort();
            for (const QString& table : tables) {
                QStringList rangs;
                auto r = base->Requete(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
                for (; !r->Fin(); r->Suivant()) {
                    QStringList valeurs;
                    for (int i = 0; i < r->Nb_champs(); ++i)
                        valeurs << QString::fromUtf8(sans_dossier_test(r->Valeur(i).toString().toUtf8()));
                    rangs << valeurs.join(QLatin1Char('|'));
                }
                // A SELECT without ORDER BY promises no order either, so the rows are sorted as
                // text.
                rangs.sort();
                lignes << QStringLiteral("  %1 (%2 ligne(s))").arg(table).arg(rangs.size());
                for (const QString& rang : rangs) lignes << QStringLiteral("    ") + Une_ligne(rang);
            }
            base->Ferme();
        } catch (const std::exception& e) {
            // An unreadable base becomes a line of the record and the walk goes on to the next
            // file; the tables already described stay in it.
            lignes << QStringLiteral("  illisible : ") + QString::fromUtf8(e.what());
        }
    }
}

// With PIRANDEL_RELEVES_MOIS naming a folder: each seed's events, its outcome and what it left
// (its own folder, the test's servers' folders) in <route>-<seed>.txt there, so that two builds of
// the program can be compared seed by seed (a seed's month is deterministic).
void Ecrit_releve(const QString& route, std::uint64_t graine, const QStringList& evenements, const QString& raison,
                  const QString& dossier, const QString& dossier_test) {
    const QString releves = qEnvironmentVariable("PIRANDEL_RELEVES_MOIS");
    if (releves.isEmpty()) return;
    QStringList lignes = evenements;
    lignes << QStringLiteral("== issue : ") + (raison.isEmpty() ? QStringLiteral("réussie") : Une_ligne(raison));
    lignes << QStringLiteral("== état de la graine");
    Decrit_etat(dossier, QString(), dossier_test, lignes);
    lignes << QStringLiteral("== état des serveurs");
    // Seeds' folders lie inside the test's folder, as "graine-12/". The prefix leaves them out
    // here: this seed's has just been described, and one kept from another seed does not belong in
    // its record.
    Decrit_etat(dossier_test, dossier_test + QStringLiteral("graine-"), dossier_test, lignes);
    QDir().mkpath(releves);
    QFile f(releves + QStringLiteral("/%1-%2.txt").arg(route).arg(graine));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write((lignes.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        f.close();
    }
}

}  // namespace

Tirage::Tirage(std::uint64_t graine) {
    std::uint64_t x = graine;
    // A state of four zeros would yield zero for ever. Splitmix maps distinct counters to distinct
    // words, so at most one of the four can be zero and every seed, 0 included, gives a usable
    // state.
    for (auto& e : etat) e = Splitmix(x);
}

std::uint64_t Tirage::Brut() {
    // The result is taken from the state before it is stepped; changing the order of the lines
    // below, or of this one, changes every month a seed stands for.
    const std::uint64_t resultat = Rotation(etat[1] * 5, 7) * 9;
    const std::uint64_t t = etat[1] << 17;
    etat[2] ^= etat[0];
    etat[3] ^= etat[1];
    etat[1] ^= etat[2];
    etat[0] ^= etat[3];
    etat[2] ^= t;
    etat[3] = Rotation(etat[3], 45);
    return resultat;
}

int Tirage::Entre(int min, int max) {
    // An empty or single-value range returns min without consuming a draw, so the draws that
    // follow are not shifted.
    if (max <= min) return min;
    // Computed in 64 bits because max - min can overflow an int: the whole int range gives 2^32
    // values.
    const std::uint64_t etendue = std::uint64_t(std::int64_t(max) - min) + 1;
    // Draws past the last whole multiple of the range are drawn again, so that every value is as
    // likely as the others.
    const std::uint64_t limite = UINT64_MAX - UINT64_MAX % etendue;
    std::uint64_t x;
    // For 1 to 6 the range is 6 and UINT64_MAX % 6 is 3, so the three highest values and the limit
    // itself are refused; an accepted x with x % 6 equal to 5 then gives 6.
    do x = Brut();
    while (x >= limite);
    return int(std::int64_t(min) + std::int64_t(x % etendue));
}

Mois::Mois(QString route_, std::uint64_t graine_, const QDateTime& debut)
    : route(std::move(route_)), graine(graine_), des(graine_), instant(debut) {
    dossier = Dossier_test();
    platform::Fixe_horloge(instant);
    platform::Fixe_gestionnaire_messages([this](const platform::Message& m) { return Repond(m); });
    platform::Fixe_gestionnaire_saisies([this](const platform::Saisie& s) {
        // With no function set, or when it gives nothing, the input is answered as cancelled.
        const std::optional<QString> r = saisies ? saisies(s) : std::nullopt;
        Note(QStringLiteral("saisie demandée : \"%1\" -> %2")
                 .arg(Une_ligne(s.invite), r ? *r : QStringLiteral("annulée")));
        return r;
    });
}

// The handlers set by the constructor capture this object, so they must be replaced before it
// goes; the scripted ones of the ordinary tests take over again.
Mois::~Mois() {
    platform::Fixe_gestionnaire_messages(Reponse_scriptee);
    platform::Fixe_gestionnaire_saisies(Saisie_scriptee);
}

// Time only moves forward here: zero or negative seconds are ignored. The member and the program's
// clock are changed together, so that the events' times agree with what the program sees.
void Mois::Avance(qint64 secondes) {
    if (secondes <= 0) return;
    instant = instant.addSecs(secondes);
    platform::Fixe_horloge(instant);
}

void Mois::Va_a(const QDateTime& quand) {
    // A moment already past is ignored, so a month can ask for 08:00 when it is 09:30 without
    // turning the clock back.
    if (quand > instant) Avance(instant.secsTo(quand));
}

void Mois::Lendemain(const QTime& heure) { Va_a(QDateTime(instant.date().addDays(1), heure)); }

// Qt numbers the days from Monday, 1, to Sunday, 7; public holidays are not taken into account.
bool Mois::Jour_ouvre() const { return instant.date().dayOfWeek() <= 5; }

void Mois::Fixe_fuseau(const QByteArray& nom) {
    fuseau = nom;
    fuseau_fixe.emplace(nom);
    // Rebuilt from its date and time once the zone is in place: 08:00 stays 08:00 on the wall,
    // though it may now be another absolute instant.
    instant = QDateTime(instant.date(), instant.time());
    platform::Fixe_horloge(instant);
}

std::optional<QDateTime> Mois::Prochain_changement_d_heure() const {
    if (fuseau.isEmpty()) return std::nullopt;
    const QTimeZone zone(fuseau);
    const QTimeZone::OffsetData changement = zone.nextTransition(instant);
    // A zone with no further change gives an invalid date, and one more than 366 days away is of
    // no use to a month; both count as no change.
    if (!changement.atUtc.isValid() || changement.atUtc > instant.addDays(366)) return std::nullopt;
    return changement.atUtc.toLocalTime();
}

void Mois::Note(const QString& evenement) {
    // A set locale keeps the day names the same whatever the machine's language, so records from
    // two machines can be compared.
    static const QLocale francais(QLocale::French, QLocale::France);
    QString quand = francais.toString(instant, QStringLiteral("ddd dd/MM HH:mm:ss"));
    // On the night the clocks go back, 02:30 can come twice; the abbreviation (CEST, then CET)
    // tells the two apart.
    if (!fuseau.isEmpty()) quand += QLatin1Char(' ') + instant.timeZoneAbbreviation();
    evenements << quand + QLatin1Char(' ') + evenement;
}

void Mois::Verifie(bool tient, const QString& ce_qui_doit_tenir) {
    if (!tient) Echoue(ce_qui_doit_tenir);
}

void Mois::Echoue(const QString& ce_qui_ne_tient_pas) {
    // Noted before the throw, so that the failure is the last event of the list Joue prints. The
    // exception ends this seed's month only.
    Note(QStringLiteral("ÉCHEC : ") + ce_qui_ne_tient_pas);
    throw Echec_mois(ce_qui_ne_tient_pas.toStdString());
}

// The caller keeps the number of boxes seen before an action and passes it here to get the texts
// shown since; a number at or past the end gives an empty list.
QStringList Mois::Textes_depuis(std::size_t depuis) const {
    QStringList textes;
    for (std::size_t i = depuis; i < boites.size(); ++i) textes << boites[i].texte;
    return textes;
}

void Mois::Verifie_sans_question() {
    if (questions_du_jour.empty()) return;
    // Copied before the list is emptied, and the list emptied before Echoue, which throws and lets
    // nothing after it run.
    const QString premiere = questions_du_jour.front();
    questions_du_jour.clear();
    Echoue(QStringLiteral("question posée un jour ordinaire : \"%1\"").arg(Une_ligne(premiere)));
}

std::optional<QString> Mois::Arret_du() const {
    if (arret_du.isEmpty()) return std::nullopt;
    return arret_du;
}

// Follows one stop across its attempts. A first and a second failure of the same kind leave it in
// arret_du, to be tried again; the third gives it up, and a success clears it at once. A failure
// of another kind starts again from one. An empty genre is not counted at all.
void Mois::Compte_arret(bool fait, const QString& genre) {
    if (genre.isEmpty()) return;
    ++arrets_tentes;
    if (fait) {
        ++arrets_faits;
        arret_du.clear();
        essais_arret_du = 0;
        return;
    }
    if (genre != arret_du) essais_arret_du = 0;
    arret_du = genre;
    if (++essais_arret_du < 3) {
        Note(QStringLiteral("arrêt \"%1\" non fait : il sera tenté de nouveau").arg(genre));
        return;
    }
    Note(QStringLiteral("arrêt \"%1\" non fait trois fois : abandonné").arg(genre));
    arret_du.clear();
    essais_arret_du = 0;
}

// Keeps each box, then answers it. A plain box gets Ok; a question goes to the month's own
// function and, without an answer from it, gets the refusing one: Non for a yes/no question,
// Annuler otherwise.
platform::Reponse Mois::Repond(const platform::Message& m) {
    boites.push_back(m);
    if (!Est_une_question(m)) {
        Note(QStringLiteral("boîte : \"%1\"").arg(Une_ligne(m.texte)));
        return platform::Reponse::Ok;
    }
    std::optional<platform::Reponse> r = reponses ? reponses(m) : std::nullopt;
    if (!r) r = m.boutons == platform::Boutons::OuiNon ? platform::Reponse::Non : platform::Reponse::Annuler;
    // Indexed by the answer's numeric value, so the names must stay in the order of
    // platform::Reponse.
    static const char* noms[] = {"OK", "Annuler", "Oui", "Non"};
    Note(QStringLiteral("question : \"%1\" -> %2").arg(Une_ligne(m.texte), QLatin1String(noms[int(*r)])));
    // On an ordinary day a question nobody declared as wanted is only set aside here;
    // Verifie_sans_question turns it into a failure later, outside the program's own call.
    if (ordinaire_ && !(questions_voulues && questions_voulues(m))) questions_du_jour.push_back(m.texte);
    return *r;
}

// Reads the seeds from PIRANDEL_GRAINES: "3,10-12" gives 3, 10, 11 and 12. A malformed piece such
// as "12-10" or "1-" fails the test and is skipped, while the others are still returned.
std::vector<std::uint64_t> Graines(const std::vector<std::uint64_t>& par_defaut) {
    const QString donnees = qEnvironmentVariable("PIRANDEL_GRAINES").trimmed();
    if (donnees.isEmpty()) return par_defaut;
    std::vector<std::uint64_t> graines;
    for (const QString& morceau : donnees.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList bornes = morceau.trimmed().split(QLatin1Char('-'));
        // ok2 starts true because a single seed has no second bound to convert.
        bool ok1 = false, ok2 = true;
        const std::uint64_t premiere = bornes.value(0).toULongLong(&ok1);
        const std::uint64_t derniere = bornes.size() > 1 ? bornes.value(1).toULongLong(&ok2) : premiere;
        if (!ok1 || !ok2 || bornes.size() > 2 || derniere < premiere) {
            ADD_FAILURE() << "PIRANDEL_GRAINES : \"" << morceau.toStdString()
                          << "\" n'est ni une graine ni un intervalle (\"1-500\")";
            continue;
        }
        for (std::uint64_t g = premiere; g <= derniere; ++g) graines.push_back(g);
    }
    return graines;
}

std::vector<std::uint64_t> Joue(const QString& route, const std::vector<std::uint64_t>& graines, const QDateTime& debut,
                                const std::function<void(Mois&)>& mois) {
    const QString dossier_test = Dossier_test();
    const QString courant = QDir::currentPath();
    const bool toutes = qEnvironmentVariableIsSet("PIRANDEL_GRAINES_TOUTES");
    const bool garder = qEnvironmentVariableIsSet("PIRANDEL_GARDER_DOSSIERS_TEST");
    std::vector<std::uint64_t> echecs;
    QElapsedTimer duree;
    duree.start();
    int jouees = 0;
    int arrets_tentes = 0, arrets_faits = 0;
    for (const std::uint64_t graine : graines) {
        const QString dossier = dossier_test + QStringLiteral("graine-%1/").arg(graine);
        // A folder kept from an earlier round would let old files change the month, so the seed
        // starts from an empty one.
        QDir(dossier).removeRecursively();
        QDir().mkpath(dossier);
        Fixe_dossier_test(dossier);
        QDir::setCurrent(dossier);
        platform::Reinitialise_etat_programme();
        platform::Fixe_dossier_pdf(dossier);
        Messages::Efface();
        Saisies::Efface();
        QString raison;
        QStringList evenements;
        const int echecs_gtest_avant = ::testing::UnitTest::GetInstance()->failed_test_count();
        // A failure recorded before this seed began is not charged to it.
        const bool deja_en_echec = ::testing::Test::HasFailure();
        {
            // The block ends the Mois, and so restores the scripted handlers, before the clock and
            // folders are put back below; its events and counts are therefore copied out inside
            // it.
            Mois m(route, graine, debut);
            try {
                mois(m);
            } catch (const Echec_mois& e) {
                raison = QString::fromStdString(e.what());
            } catch (const std::exception& e) {
                raison = QStringLiteral("exception : ") + QString::fromUtf8(e.what());
                // Echoue has already noted an Echec_mois; any other exception is unknown to the
                // list of events until this line.
                m.Note(QStringLiteral("ÉCHEC : ") + raison);
            }
            if (raison.isEmpty() && !deja_en_echec && ::testing::Test::HasFailure()) {
                raison = QStringLiteral("une vérification du test a échoué (ci-dessus)");
            }
            evenements = m.Evenements();
            arrets_tentes += m.Arrets_tentes();
            arrets_faits += m.Arrets_faits();
        }
        static_cast<void>(echecs_gtest_avant);
        // Written while the seed's folder still exists: it is removed a few lines below unless it
        // is to be kept.
        Ecrit_releve(route, graine, evenements, raison, dossier, dossier_test);
        platform::Fixe_horloge(std::nullopt);
        Fixe_dossier_test(dossier_test);
        QDir::setCurrent(courant);
        ++jouees;
        if (raison.isEmpty()) {
            if (!garder) QDir(dossier).removeRecursively();
            continue;
        }
        echecs.push_back(graine);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString filtre =
            info ? QStringLiteral("%1.%2").arg(QLatin1String(info->test_suite_name()), QLatin1String(info->name()))
                 : QString();
        ADD_FAILURE() << "Mois " << route.toStdString() << ", graine " << graine << " : " << raison.toStdString()
                      << "\nÉvénements :\n  " << evenements.join(QStringLiteral("\n  ")).toStdString()
                      << "\nPour la rejouer : PIRANDEL_GRAINES=" << graine << ' '
                      << QCoreApplication::applicationFilePath().toStdString()
                      << " --gtest_filter=" << filtre.toStdString()
                      << "\n(PIRANDEL_GARDER_DOSSIERS_TEST=1 garde son dossier : " << dossier.toStdString() << ")";
        if (!garder) QDir(dossier).removeRecursively();
        // The first failing seed ends the run unless PIRANDEL_GRAINES_TOUTES is set, which plays
        // them all and lists the failures.
        if (!toutes) break;
    }
    std::printf("Mois %s : %d graine(s) jouée(s) en %.1f s, %d en échec\n", qPrintable(route), jouees,
                double(duree.elapsed()) / 1000.0, int(echecs.size()));
    std::printf("Mois %s : %d arrêt(s) de poste fait(s) sur %d tenté(s)\n", qPrintable(route), arrets_faits,
                arrets_tentes);
    if (!echecs.empty()) {
        QStringList noms;
        for (auto g : echecs) noms << QString::number(g);
        std::printf("Graines en échec : %s\n", qPrintable(noms.join(QLatin1Char(','))));
    }
    std::fflush(stdout);
    return echecs;
}

// Each entry pairs a label for the events with the words given to the server's Comportement; words
// separated by spaces add up, and the ordinary server has none.
const std::vector<Genre_ftp>& Genres_ftp() {
    static const std::vector<Genre_ftp> genres = {
        {"ordinaire", {}},
        {"sans SIZE", "sans-taille"},
        {"sans SIZE ni MLST, listes Unix", "sans-taille sans-mlst"},
        {"sans SIZE ni MLST, listes IIS", "sans-taille sans-mlst liste-dos"},
        {"IIS (pas de renommage sur un fichier)", "liste-dos sans-ecrasement"},
        {"prise à l'arrivée (crochet d'envoi)", "emporte"},
        {"boîte de dépôt en écriture seule", "depot"},
        {"sans renommage", "sans-renommage"},
        {"renommages interdits (IIS, 550)", "renommage-interdit"},
    };
    return genres;
}

const std::vector<Genre_ftp>& Pannes_ftp() {
    static const std::vector<Genre_ftp> pannes = {
        {"serveur qui refuse les envois", "refus"},
        {"disque plein (garde 40 octets)", "tronque 40"},
        {"liaison coupée en cours d'envoi", "coupe 40"},
        {"service muet", "muet"},
        {"renommage refusé une fois (fichier ouvert)", "renommage-occupe-une-fois"},
        {"FTPS exigé (connexion en clair refusée)", "tls-exigee"},
    };
    return pannes;
}

const std::vector<Panne_smtp>& Pannes_smtp() {
    static const std::vector<Panne_smtp> pannes = {
        {"serveur de courriel en panne", "panne"},
        {"liaison coupée au milieu du message", "coupe 300"},
    };
    return pannes;
}

QByteArray Refus_destinataire(const QString& adresse) { return "refuse " + adresse.trimmed().toUtf8(); }

// Remembers the folder in force at construction, so the object must be built while that is still
// the test's and not a seed's.
Parc_ftp::Parc_ftp() : dossier(Dossier_test()) {}

Serveur_ftp& Parc_ftp::Serveur(int rang) {
    while (int(places.size()) <= rang) places.emplace_back();
    Place& p = places[std::size_t(rang)];
    if (!p.serveur) {
        // In the test's folder, which outlives the seed that first asks for it.
        const QString courant = Dossier_test();
        Fixe_dossier_test(dossier);
        p.serveur = std::make_unique<Serveur_ftp>(QStringLiteral("parc_ftp_%1").arg(rang), QStringLiteral("usine"),
                                                  QStringLiteral("m0t@passe"));
        Fixe_dossier_test(courant);
    }
    return *p.serveur;
}

// Gives the next seed servers as good as new without restarting them: behaviour, journal and files
// are cleared, and the root folder is made again because the removal took it away too.
void Parc_ftp::Remet_a_neuf() {
    for (Place& p : places) {
        if (!p.serveur) continue;
        p.genre = Genre_ftp{"ordinaire", {}};
        p.panne.clear();
        p.serveur->Comportement({});
        p.serveur->Vide_journal();
        for (const QString& d : {p.serveur->Racine(), p.serveur->Emportes()}) {
            QDir(d).removeRecursively();
        }
        QDir().mkpath(p.serveur->Racine());
    }
    Note_silence();
}

// Keeps the marker file as long as at least one server is mute: setting one back to ordinary
// leaves it if another still has the word. Words are compared whole, in the behaviour and in the
// fault.
void Parc_ftp::Note_silence() const {
    const bool muet = std::any_of(places.begin(), places.end(), [](const Place& p) {
        return p.panne.split(' ').contains("muet") || p.genre.mots.split(' ').contains("muet");
    });
    if (muet)
        Ecrit_fichier(Silence(), "muet\n");
    else
        QFile::remove(Silence());
}

void Parc_ftp::Regle(Mois& mois, int rang, const Genre_ftp& genre, const QByteArray& panne) {
    // Must come first: it creates the place that the next line indexes.
    Serveur_ftp& s = Serveur(rang);
    Place& p = places[std::size_t(rang)];
    p.genre = genre;
    p.panne = panne;
    QByteArray mots = genre.mots;
    // Behaviour and fault become one line: "sans-taille" with "coupe 40" gives "sans-taille coupe
    // 40".
    if (!panne.isEmpty()) mots += (mots.isEmpty() ? "" : " ") + panne;
    s.Comportement(mots);
    Note_silence();
    mois.Note(QStringLiteral("serveur FTP %1 : %2%3")
                  .arg(rang)
                  .arg(QString::fromUtf8(genre.nom),
                       panne.isEmpty() ? QString() : QStringLiteral(", panne \"%1\"").arg(QString::fromUtf8(panne))));
}

void Parc_ftp::Synchronise() const {
    for (const Place& p : places)
        if (p.serveur) p.serveur->Synchronise();
}

// Unlike Serveur, these two do not create the place; the rank must have been asked for before.
const Genre_ftp& Parc_ftp::Genre(int rang) const { return places.at(std::size_t(rang)).genre; }
QByteArray Parc_ftp::Panne(int rang) const { return places.at(std::size_t(rang)).panne; }

Connexion_arretee::Connexion_arretee(platform::Connexion_ptr base_, QString fragment_, int rang_, QString marque_)
    : base(std::move(base_)), fragment(std::move(fragment_)), rang(rang_), marque(std::move(marque_)) {}

std::unique_ptr<platform::Resultat> Connexion_arretee::Requete(const QString& sql, const QVariantList& valeurs) {
    // The stop comes before the statement is handed on, so the database never receives the one it
    // falls on.
    Arret(sql);
    return base->Requete(sql, valeurs);
}

long Connexion_arretee::Execute_instruction(const QString& sql, const QVariantList& valeurs) {
    Arret(sql);
    return base->Execute(sql, valeurs);
}

void Connexion_arretee::Arret(const QString& sql) {
    // Only statements containing the fragment are counted, in either case. With rang 2 the first
    // match passes and the second stops the process.
    if (!sql.contains(fragment, Qt::CaseInsensitive) || ++vus < rang) return;
    // The marker is written before the wait, as it is what Arrete_au_point looks for before
    // killing the process.
    Ecrit_fichier(marque, "base");
    Attend_sans_fin();
}

const std::vector<Arret_ftp>& Arrets_ftp() {
    static const std::vector<Arret_ftp> points = {Arret_ftp::Avant_envoi, Arret_ftp::Pendant_envoi,
                                                  Arret_ftp::Avant_renommage, Arret_ftp::Apres_envoi};
    return points;
}

QString Nom_arret_ftp(Arret_ftp point) {
    switch (point) {
        case Arret_ftp::Avant_envoi: return QStringLiteral("avant l'envoi");
        case Arret_ftp::Pendant_envoi: return QStringLiteral("pendant l'envoi");
        case Arret_ftp::Avant_renommage: return QStringLiteral("avant le renommage");
        case Arret_ftp::Apres_envoi: return QStringLiteral("après l'envoi");
    }
    return {};
}

// Writes a shell script bearing the transfer program's name and returns its folder, to be used in
// place of the real one. The script counts the requests that contain motif: with rang 2 the first
// goes to the real program and the second is stopped at the given point.
QString Programmes_ftp_arretes(const QString& motif, int rang, const QString& marque, Arret_ftp point) {
    const QString dossier = marque + QStringLiteral(".programmes/");
    QDir().mkpath(dossier);
    // Quotes a text for the shell, where a quote cannot appear inside single quotes: l'usine
    // becomes 'l'\''usine'.
    const auto cite = [](const QString& texte) { return "'" + texte.toUtf8().replace('\'', "'\\''") + "'"; };
    const QByteArray compte = cite(marque + QStringLiteral(".compte"));
    const QByteArray reel = cite(Dossier_programmes() + QLatin1Char('/') + foundation::nom_programme_ftp);
    // The tests' build of the transfer program, with its marked steps (tools/ftp_transfert/stop_points.h).
    const QByteArray arretable =
        cite(qEnvironmentVariable("PIRANDEL_BINARY_DIR", QStringLiteral(PIRANDEL_BINARY_DIR_DEFAUT)) +
             QStringLiteral("/tests/ftp_transfert_arretable"));
    QByteArray arret;
    switch (point) {
        // exec keeps the process number, so the number written by $$ is also that of the sleep
        // that replaces the shell.
        case Arret_ftp::Avant_envoi: arret = "echo $$ > " + cite(marque) + "; exec sleep 3600"; break;
        case Arret_ftp::Pendant_envoi: arret = "PIRANDEL_FTP_ARRET=envoi"; break;
        case Arret_ftp::Avant_renommage: arret = "PIRANDEL_FTP_ARRET=renommage"; break;
        case Arret_ftp::Apres_envoi: arret = "PIRANDEL_FTP_ARRET=fin"; break;
    }
    if (point != Arret_ftp::Avant_envoi)
        arret = "export " + arret + " PIRANDEL_FTP_MARQUE=" + cite(marque) + "; exec " + arretable;
    // The -s test lets the stop happen once: when the marker has content, later transfers go
    // straight to the real program. grep takes motif literally (-F), even when it begins with a
    // dash (--). The count lives in a file because each transfer runs a new shell.
    Ecrit_fichier(dossier + foundation::nom_programme_ftp,
                  "#!/bin/sh\n"
                  "if [ ! -s " +
                      cite(marque) + " ] && grep -qF -- " + cite(motif) +
                      " \"$PIRANDEL_REPERTOIRE_FTP/requete.txt\"; then\n"
                      "  n=$(( $(cat " +
                      compte +
                      " 2>/dev/null || echo 0) + 1 ))\n"
                      "  echo $n > " +
                      compte +
                      "\n"
                      "  if [ $n -ge " +
                      QByteArray::number(rang) + " ]; then " + arret +
                      "; fi\n"
                      "fi\n"
                      "exec " +
                      reel + "\n");
    QFile::setPermissions(dossier + foundation::nom_programme_ftp,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                              QFile::ReadOther | QFile::ExeOther);
    return dossier;
}

bool Arrete_au_point(Mois& mois, const QString& piece, const QStringList& arguments, const QString& marque,
                     const std::optional<Identite_enfant>& identite, const QString& genre) {
    // A marker left by an earlier stop would make this one look reached at once.
    QFile::remove(marque);
    // The instant itself, not its wall time, which an hour of autumn gives twice.
    Variable_environnement horloge(variable_horloge, QByteArray::number(mois.Maintenant().toMSecsSinceEpoch()));
    // Started after the variable is set, since a process receives a copy of its parent's
    // environment at launch.
    Enfant enfant(piece, arguments, identite);
    // A false result means the child ended without reaching its point; this is counted as an
    // attempt, so the same kind can be tried again.
    if (!enfant.Attend(marque)) {
        mois.Note(QStringLiteral("le poste arrêté (%1) a fini avant son point d'arrêt : %2")
                      .arg(piece, Une_ligne(enfant.Sortie())));
        mois.Compte_arret(false, genre);
        return false;
    }
    enfant.Tue(marque);
    mois.Note(QStringLiteral("poste arrêté net (%1) à son point d'arrêt").arg(piece));
    mois.Compte_arret(true, genre);
    return true;
}

// For the child process: takes up the simulated time its parent left. A variable that is unset or
// not a number leaves the clock as it is.
void Reprend_horloge() {
    bool lu = false;
    const qint64 ms = qEnvironmentVariable(variable_horloge).toLongLong(&lu);
    if (lu) platform::Fixe_horloge(QDateTime::fromMSecsSinceEpoch(ms));
}

}  // namespace testsupport::simulation
