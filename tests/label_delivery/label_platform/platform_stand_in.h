#pragma once
// A stand-in of the label-calculation platform for the tests. As the platform does, it watches the
// request folder of an exchange folder, takes each request away, checks it, and after a delay
// drops its answer at the request's FilePath. It runs on the test's own thread through a timer: it
// answers only while the program lets the window system process events, as the program's bounded
// wait does.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>

#include "platform/database/database.h"

namespace testplateforme {

enum class Conduite {
    Calcule,     // stores a label in the formulation stand-in and answers its LabelHistoryId
    Refuse,      // answers LabelHistoryId 0 with an ErrorMessage
    Muette,      // never answers
    Mal_formee,  // answers a document cut in the middle
};

// A request as the stand-in read it.
struct Demande_recue {
    QString nom;  // its file name in the request folder
    QByteArray octets;
    QString formule;         // ReferenceSpecification Id
    QString chemin_reponse;  // FilePath
    QString code;            // the "NR" argument, else the "DESCR" one
};

class Plateforme_simulee : public QObject {
public:
    // Watches `dossier_demandes`; the labels it computes go into `formulation` from number
    // `premier_numero` on, for the request's formula (ReferenceSpecification Id).
    Plateforme_simulee(const QString& dossier_demandes, platform::Connexion_ptr formulation, Conduite conduite,
                       int delai_ms, int32_t premier_numero = 9001);

    // The requests of label code `code` (their "NR" argument) are refused whatever the conduct.
    void Refuse(const QString& code) { codes_refuses << code; }

    const QList<Demande_recue>& Demandes() const { return demandes; }
    // The answers written, in order: the request answered and the label number given (0: refused,
    // -1: a document cut in the middle).
    struct Reponse_donnee {
        Demande_recue demande;
        int32_t numero = 0;
    };
    const QList<Reponse_donnee>& Reponses() const { return reponses; }
    // What was wrong with the requests received (empty when each was a well-formed request).
    const QStringList& Erreurs() const { return erreurs; }
    // The number of the last label stored; 0 when none.
    int32_t Derniere_etiquette() const { return numero - 1 >= premier ? numero - 1 : 0; }
    // The name and code sections of the labels it computes.
    static QString Nom_calcule(int32_t numero) { return QStringLiteral("ALIMENT CALCULE ") + QString::number(numero); }

private:
    void Regarde();
    void Repond(const Demande_recue& d);
    int32_t Stocke_etiquette(const QString& formule);

    QString dossier;
    platform::Connexion_ptr base;
    Conduite conduite;
    int delai;
    int32_t premier;
    int32_t numero;
    QTimer minuteur;
    QList<Demande_recue> demandes;
    QList<Reponse_donnee> reponses;
    QStringList erreurs;
    QStringList codes_refuses;
};

// An answer as the platform writes it.
QByteArray Reponse(int32_t numero, const QString& message_erreur = QString());
// The same answer with `enfant` (an element's XML) added to its request.
QByteArray Reponse_avec(int32_t numero, const QByteArray& enfant);

}  // namespace testplateforme
