/*
 * A timer on the event loop polls the request folder, parses each XML request and deletes it, then
 * after a short delay computes a label in the formulation base and writes an XML answer. The
 * requesting factory and the simulated platform meet only through folders and the database, and
 * both take the exchange path from the same helper. No state is kept between requests: label
 * numbers come from the highest one stored, and each answer opens and closes its own connection.
 */
#include "app/demo_platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>
#include <QXmlStreamReader>

#include "platform/database/database.h"
#include "platform/text/textfile.h"

namespace app {
namespace {

// The demo factory that works with the platform (BREST), and the first number of the labels the
// platform computes.
constexpr int16_t usine_plateforme = 3;
constexpr int premier_numero_calcule = 90000000;
// How long the demo's platform takes to compute a label, in milliseconds.
constexpr int delai_calcul_ms = 800;

struct Demande {
    QString formule;  // ReferenceSpecification Id
    QString chemin_reponse;
};

// Elements are matched by name at any depth, and a repeated one overwrites the earlier value.
// Malformed XML ends the loop because the reader then reports its end, so whatever was read before
// the error is returned and missing fields stay empty.
Demande Lit_demande(const QByteArray& octets) {
    Demande d;
    QXmlStreamReader x(octets);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == QLatin1String("ReferenceSpecification"))
            d.formule = x.attributes().value(QStringLiteral("Id")).toString();
        else if (x.name() == QLatin1String("FilePath"))
            d.chemin_reponse = x.readElementText();
    }
    return d;
}

QByteArray Reponse(int numero, const QString& erreur) {
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OrbenDocument><LabelRequests><LabelRequest>"
        "<LabelHistoryId>" +
        QByteArray::number(numero) + "</LabelHistoryId>";
    // Escaping keeps the document well formed when a database message contains characters such as
    // < or &.
    if (!erreur.isEmpty()) x += "<ErrorMessage>" + erreur.toHtmlEscaped().toUtf8() + "</ErrorMessage>";
    return x + "</LabelRequest></LabelRequests></OrbenDocument>\r\n";
}

// The label computed for a formula, stored under a new number; 0 when the formula is unknown.
int Calcule_etiquette(platform::Connexion& base, const QString& formule) {
    // Gives the first column of the first row, or a null value when there is no row. MAX over
    // nothing still returns one row holding NULL, so both cases look alike to the callers.
    auto nombre = [&base](const QString& sql, const QVariantList& valeurs) {
        auto r = base.Requete(sql, valeurs);
        return r->Fin() ? QVariant() : r->Valeur(0);
    };
    if (nombre(QStringLiteral("SELECT NR FROM SP WHERE NR = ?"), {formule}).isNull()) return 0;
    // With a highest stored number of 4512 the result is 90000000; with 90000004 it is 90000005.
    // An empty table counts as 0 and also gives 90000000.
    const int numero =
        std::max(premier_numero_calcule, nombre(QStringLiteral("SELECT MAX(NR) FROM ST_LBL"), {}).toInt() + 1);
    const int version = nombre(QStringLiteral("SELECT MAX(VE_NR) FROM ST_PFO WHERE SP_NR = ?"), {formule}).toInt();
    // The label is stored with LA = 0, so the search for the current label just below, which wants
    // LA = 1, cannot pick the row just inserted.
    base.Execute_une_ligne(
        QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR,FO_VE_NR_PD,"
                       "LBL_REL_NR) VALUES (?,?,1,'FR',datetime('now','localtime'),0,?,?,1)"),
        {numero, formule, version, version});
    const QVariant courante =
        nombre(QStringLiteral("SELECT MAX(NR) FROM ST_LBL WHERE SP_NR = ? AND LA = 1 AND TAAL_CODE = 'FR'"), {formule});
    if (!courante.isNull()) {
        // The lines of the current label, however many.
        base.Execute_sans_compte(
            QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,VAL,EH,"
                           "FT_FACE_NM,FT_SIZE,FT_ISBOLD,FT_ISITALIC,FT_ISUNDERLINE,FT_ISSTRIKEOUT,"
                           "ALN_TYPE_NR,TRIM_BLANKS,SAME_LN,COMMA,CONCAT,WIDTH_MM) "
                           "SELECT ?,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,VAL,EH,FT_FACE_NM,FT_SIZE,"
                           "FT_ISBOLD,FT_ISITALIC,FT_ISUNDERLINE,FT_ISSTRIKEOUT,ALN_TYPE_NR,TRIM_BLANKS,"
                           "SAME_LN,COMMA,CONCAT,WIDTH_MM FROM ST_LBL_LN WHERE ST_LBL_NR = ?"),
            {numero, courante});
        return numero;
    }
    // A formula without a label: its name, its code and its composition.
    QString nom, code;
    {
        auto r = base.Requete(QStringLiteral("SELECT DESCR, NM FROM SP_TAAL WHERE SP_NR = ? AND TAAL_CODE = 'FR'"),
                              {formule});
        if (!r->Fin()) {
            nom = r->Valeur(0).toString();
            code = r->Valeur(1).toString();
        }
    }
    QStringList matieres;
    {
        // Descending share puts the main ingredient first: shares of 25 for maize and 60 for wheat
        // are listed as wheat, maize.
        auto r = base.Requete(QStringLiteral("SELECT GS.NM FROM ST_PFO_GS L JOIN GS ON GS.NR = L.GS_NR "
                                             "WHERE L.SP_NR = ? AND L.VE_NR = ? ORDER BY L.AANDEEL DESC"),
                              {formule, version});
        for (; !r->Fin(); r->Suivant()) matieres << r->Valeur(0).toString().toLower();
    }
    const struct {
        int section;
        QString texte;
    } lignes[] = {{10001, nom},
                  {10004, code},
                  {20001, QStringLiteral("Aliment complet")},
                  {20004, QStringLiteral("Composition : ") + matieres.join(QStringLiteral(", ")) + QLatin1Char('.')}};
    int position = 0;
    for (const auto& l : lignes) {
        ++position;
        // The section decides the look: 10001 gets size 12, bold and alignment 2; 10004 gets size
        // 8, bold and alignment 1; the 20000 sections get size 8, not bold, alignment 1. Both
        // position columns run from 1 to 4.
        base.Execute_une_ligne(
            QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,FT_FACE_NM,"
                           "FT_SIZE,FT_ISBOLD,ALN_TYPE_NR,TRIM_BLANKS,WIDTH_MM) "
                           "VALUES (?,?,?,?,?,'Arial',?,?,?,1,90)"),
            {numero, position, position, l.section, l.texte, l.section == 10001 ? 12.0 : 8.0, l.section < 20000 ? 1 : 0,
             l.section == 10001 ? 2 : 1});
    }
    return numero;
}

// A database error becomes an answer with number 0 and its description, so the requester is still
// told. Backslashes are converted before the file name is extracted, so that X:\out\L1.xml yields
// L1.xml on systems where a backslash is no separator.
void Repond(const QString& formulation, const QString& reponses, const Demande& d) {
    QByteArray reponse;
    try {
        auto base = platform::Connexion::Ouvre_substitut_oracle(formulation, QStringLiteral("ORBEN"));
        const int numero = Calcule_etiquette(*base, d.formule);
        reponse = numero != 0 ? Reponse(numero, {})
                              : Reponse(0, QStringLiteral("Etiquette invalide : formule ") + d.formule + " inconnue");
        base->Ferme();
    } catch (const platform::Erreur_base& e) {
        reponse = Reponse(0, e.description);
    }
    // The answer goes under the name the request asks for, but only into the demo's answer folder.
    QSaveFile f(reponses +
                QFileInfo(QString(d.chemin_reponse).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName());
    // QSaveFile writes to a temporary file and renames it on commit, so a reader watching the
    // folder does not meet a half-written answer. After a short write nothing is committed.
    if (f.open(QIODevice::WriteOnly) && f.write(reponse) == reponse.size()) f.commit();
}

}  // namespace

// The argument must already end with a separator, since the path is simply appended.
QString Dossier_tavlin_demo(const QString& dossier) { return dossier + QStringLiteral("TEMP/tavlin/"); }

void Regle_plateforme_etiquettes_demo(factories::Type_configuration_usine& usine, int16_t code_usine,
                                      const QString& dossier) {
    if (code_usine != usine_plateforme) return;
    const QString tavlin = Dossier_tavlin_demo(dossier);
    // Folders that cannot be made are said by the label requests, which write into them.
    static_cast<void>(platform::Cree_dossier(tavlin + QStringLiteral("in")));
    static_cast<void>(platform::Cree_dossier(tavlin + QStringLiteral("out")));
    usine.ENVOI_SIMULTANE = true;
    usine.CHEMIN_TAVLIN = tavlin;
}

// The returned timer belongs to the parent. Destroying it stops the polling and also cancels
// answers still waiting, because it is their context object.
QObject* Lance_plateforme_demo(const QString& dossier_demande, QObject* parent) {
    const QString dossier = platform::Avec_separateur_final(QDir(dossier_demande).absolutePath());
    const QString demandes = Dossier_tavlin_demo(dossier) + QStringLiteral("in/");
    const QString reponses = Dossier_tavlin_demo(dossier) + QStringLiteral("out/");
    const QString formulation = dossier + QStringLiteral("FORMULATION.DB");
    auto* minuteur = new QTimer(parent);
    QObject::connect(minuteur, &QTimer::timeout, minuteur, [minuteur, demandes, reponses, formulation] {
        for (const QString& nom : QDir(demandes).entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            QFile f(demandes + nom);
            // A request that cannot be opened yet stays in the folder and is tried again at the
            // next tick.
            if (!f.open(QIODevice::ReadOnly)) continue;
            const Demande d = Lit_demande(f.readAll());
            f.close();
            // Removal comes before the answer is computed: about three more ticks pass during the
            // 800 ms delay, and each would otherwise queue the same request again.
            f.remove();
            if (d.chemin_reponse.isEmpty()) continue;
            // The delay does not block the loop, so three requests found in one tick all fall due
            // after 800 ms, not one after the other. The captures are copies because this handler
            // has returned by then.
            QTimer::singleShot(delai_calcul_ms, minuteur,
                               [formulation, reponses, d] { Repond(formulation, reponses, d); });
        }
    });
    minuteur->start(250);
    return minuteur;
}

// Needs an existing application object, which becomes the timer's parent, and blocks until its
// event loop quits.
int Joue_plateforme_demo(const QString& dossier) {
    Lance_plateforme_demo(dossier, QCoreApplication::instance());
    return QCoreApplication::exec();
}

}  // namespace app
