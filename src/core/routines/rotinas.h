#pragma once
// Free-standing routines shared by the screens and data modules: text clean-up, padding and
// splitting, digests, dates, file versions, message boxes and the change-log call. Tax-number
// routines live in cgccpf.h (namespace cgccpf).
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// --- text
QString SemEspacosDuplos(const QString& texto);
QString RemoverAcentos(const QString& texto);
QString RemoverAcentosTexto(const QString& texto);
QString LimparTexto(const QString& texto);
QString ZerosEsquerda(const QString& texto, int tamanho);
QString Truncar(const QString& texto, int n);
// The text between double quotes, as messages show names and codes.
QString Aspas(const QString& texto);
// Both append to lista (they do not clear it).
void SepararTexto(const QString& texto, const QString& separador, QStringList& lista);
void DividirTexto(QChar separador, const QString& texto, QStringList& lista);
// Key filter of a numeric edit: returns the key to keep, or QChar() (0) to swallow it.
QChar FiltroNumerico(QChar tecla, bool aceitaVirgula);
QString ListaSQL(const QString& texto);
// Digest and encoding work on the text's single-byte (Latin-1) characters.
QString MD5Hex(const QString& texto);
QString Base64(const QString& texto);

// --- numbers, dates and versions
QDateTime TimeStampComHora(const QDate& data, int hora, int minuto, int segundo);
// Version of a file as "major.minor.release" (or with ".build" when completa). Read from the
// marker that every binary built on quilar_core carries; the running program without a marker
// falls back to QCoreApplication::applicationVersion(). Throws EQuilarError when the file cannot be
// read or holds no version.
QString VersaoArquivo(const QString& arquivo, bool completa = false);
int ReleaseArquivo(const QString& arquivo);

// --- message boxes (through Mensagens())
void Alerta(const QString& msg);
void Erro(const QString& msg);
void Informacao(const QString& msg);
bool Confirmacao(const QString& msg, bool padraoNao = false);
// "Opção inválida!", the refusal of a right click where a code may only come from the reader;
// OpcaoInvalida shows it as an error box when the button was the right one.
QString MensagemOpcaoInvalida();
void OpcaoInvalida(bool botaoDireito);

// --- change log on Sistema().Conexao
void GravarLogAlteracao(const QString& chave, const QString& tabela, const QString& campo,
                        const QString& valorAnterior, const QString& valorNovo);

