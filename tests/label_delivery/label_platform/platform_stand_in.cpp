/*
 * Plays the platform's side of the exchange: a timer polls the request folder, each request is
 * parsed and deleted, and a delayed call writes the answer to the path the request names. When it
 * calculates, it first inserts a label into the formulation base, so that the number it answers
 * can be looked up there. Everything runs in the event loop of the thread that owns the object,
 * and the lists of requests, answers and errors grow as it goes. The two free functions build the
 * answer documents and are also used directly by tests.
 */
#include "label_delivery/label_platform/platform_stand_in.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>


namespace testplateforme {

Plateforme_simulee::Plateforme_simulee(const QString& dossier_demandes, platform::Connexion_ptr formulation, Conduite c,
                                       int delai_ms, int32_t premier_numero)
    : dossier(dossier_demandes),
      base(std::move(formulation)),
      conduite(c),
      delai(delai_ms),
      premier(premier_numero),
      numero(premier_numero) {
    connect(&minuteur, &QTimer::timeout, this, [this] { Regarde(); });
    // Polls every 20 ms, so a request waits up to about that long on top of the answer delay.
    minuteur.start(20);
}

void Plateforme_simulee::Regarde() {
    // Name order makes the handling of several waiting requests repeatable. The folder must end
    // with a slash, since file names are appended to it directly.
    const QStringList noms = QDir(dossier).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    for (const QString& nom : noms) {
        QFile f(dossier + nom);
        // A file that cannot be opened yet stays in place and is tried again at the next poll.
        if (!f.open(QIODevice::ReadOnly)) continue;
        Demande_recue d;
        d.nom = nom;
        d.octets = f.readAll();
        f.close();
        // Removed once read, otherwise the next poll would record and answer the same request
        // again.
        f.remove();
        QXmlStreamReader x(d.octets);
        QString dernier_code;
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("ReferenceSpecification")) {
                d.formule = x.attributes().value(QStringLiteral("Id")).toString();
            } else if (x.name() == QLatin1String("FilePath")) {
                d.chemin_reponse = x.readElementText();
            } else if (x.name() == QLatin1String("Code")) {
                dernier_code = x.readElementText();
            } else if (x.name() == QLatin1String("Value")) {
                const QString v = x.readElementText();
                // NR wins in either order. With DESCR "PORC M1" then NR "G100+M1", the first value
                // fills the empty code and the second replaces it; in reverse order, DESCR finds
                // the code already filled.
                if (dernier_code == QLatin1String("NR") || d.code.isEmpty()) d.code = v;
            }
        }
        // A faulty request is noted but still recorded, and still answered if it gave a FilePath.
        if (x.hasError()) erreurs << nom + QStringLiteral(" : ") + x.errorString();
        if (d.formule.isEmpty()) erreurs << nom + QStringLiteral(" : pas de ReferenceSpecification");
        if (d.chemin_reponse.isEmpty()) erreurs << nom + QStringLiteral(" : pas de FilePath");
        demandes << d;
        if (conduite != Conduite::Muette && !d.chemin_reponse.isEmpty())
            QTimer::singleShot(delai, this, [this, d] { Repond(d); });
    }
}

int32_t Plateforme_simulee::Stocke_etiquette(const QString& formule) {
    // The number is used up here, even if writing the answer fails later.
    const int32_t n = numero++;
    base->Execute(QStringLiteral("INSERT INTO ST_LBL (NR,SP_NR,LBL_VE_NR,TAAL_CODE,DT_UPD,LA,FO_VE_NR_PD,LBL_REL_NR) "
                                 "VALUES (?,?,1,'FR','2026-12-14 09:00:00',0,1,1)"),
                  {n, formule});
    const struct {
        int section;
        QString texte;
        double valeur;
    } lignes[] = {{10001, Nom_calcule(n), 0},
                  {10004, QStringLiteral("C") + QString::number(n), 0},
                  {20001, QStringLiteral("Aliment complémentaire pour porcs"), 0},
                  {20003, QStringLiteral("Protéine brute"), 16.5}};
    int position = 0;
    for (const auto& l : lignes) {
        // Lines count from 1, but sections below 20000 get section position 0: the four rows have
        // 0, 0, 3 and 4.
        ++position;
        base->Execute(QStringLiteral("INSERT INTO ST_LBL_LN (ST_LBL_NR,LN_POS,SEC_POS,LBL_SEC_TYPE_NR,TXT,TAG,VAL,EH,"
                                     "FT_FACE_NM,FT_SIZE,ALN_TYPE_NR,TRIM_BLANKS,COMMA,WIDTH_MM) "
                                     "VALUES (?,?,?,?,?,'T',?,'%','Arial',8,1,1,1,90)"),
                      {n, position, l.section < 20000 ? 0 : position, l.section, l.texte, l.valeur});
    }
    return n;
}

void Plateforme_simulee::Repond(const Demande_recue& d) {
    QByteArray reponse;
    int32_t donne = 0;
    // A refused code overrides the conduct for that request alone.
    switch (codes_refuses.contains(d.code) ? Conduite::Refuse : conduite) {
        case Conduite::Calcule:
            donne = Stocke_etiquette(d.formule);
            reponse = Reponse(donne);
            break;
        case Conduite::Refuse:
            reponse = Reponse(0, QStringLiteral("Etiquette invalide : formule sans étiquette"));
            break;
        case Conduite::Mal_formee:
            donne = -1;
            reponse = Reponse(12).left(70);
            break;
        case Conduite::Muette: return;
    }
    // QSaveFile puts the file in place only at commit, so a program polling for the answer does
    // not read it half written.
    QSaveFile f(d.chemin_reponse);
    if (!f.open(QIODevice::WriteOnly) || f.write(reponse) != reponse.size() || !f.commit())
        erreurs << QStringLiteral("réponse non écrite : ") + d.chemin_reponse;
    else
        reponses << Reponse_donnee{d, donne};
}

QByteArray Reponse(int32_t numero, const QString& message_erreur) {
    QByteArray x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<OrbenDocument><LabelRequests><LabelRequest>"
        "<LabelHistoryId>" +
        QByteArray::number(numero) + "</LabelHistoryId>";
    if (!message_erreur.isEmpty()) x += "<ErrorMessage>" + message_erreur.toUtf8() + "</ErrorMessage>";
    return x + "</LabelRequest></LabelRequests></OrbenDocument>\r\n";
}

QByteArray Reponse_avec(int32_t numero, const QByteArray& enfant) {
    // The closing tag occurs once, as "</LabelRequests>" has an "s" before its bracket, so the
    // child lands inside the request.
    return Reponse(numero).replace("</LabelRequest>", enfant + "</LabelRequest>");
}

}  // namespace testplateforme
