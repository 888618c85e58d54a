-- Quilar database schema (Firebird 3, dialect 3, default character set UTF8).
-- Run by "quilar-db criar" right after CREATE DATABASE.
-- Text columns are VARCHAR (CHAR would pad empty flags with a blank). Codes are digit strings with
-- leading zeros: program 6, sheet 4, sub-sheet 4, sector 2, employee 3. Flags hold 'S'/'N'.
-- Integer keys written as 0 (or NULL) are assigned by the BEFORE INSERT triggers at the end.

-- ===================================================================================================
-- Generators
-- ===================================================================================================
CREATE SEQUENCE ID_PROD_SETOR;             -- PRODUCAO_SETOR.ID_PS (partial postings read it first)
CREATE SEQUENCE ID_ALTERACAO_PASSADO;       -- ALTERACAO_PASSADO.ID_AP
CREATE SEQUENCE ID_PRODUCAO_SETOR_GRADE;   -- PRODUCAO_SETOR_GRADE.ID_PG
CREATE SEQUENCE ID_PRODUCAO_SETOR_OP;      -- PRODUCAO_SETOR_OP.ID_PO
CREATE SEQUENCE ID_PRODUCAO_SETOR_OPERACAO;-- PRODUCAO_SETOR_OPERACAO.ID_SO
CREATE SEQUENCE ID_PRODUCAO_OP_SETOR;      -- PRODUCAO_OP_SETOR.ID_OS (operation-sheet bar codes)
CREATE SEQUENCE ID_FICHA_CORTE;            -- FICHA_CORTE.ID_FC
CREATE SEQUENCE ID_FICHA_CORTE_ATU_SETOR;  -- FICHA_CORTE_ATU_SETOR.ID_FS
CREATE SEQUENCE ID_SUBPROD;                -- SUBPROD.ID_PR (sub-product bar codes)
CREATE SEQUENCE ID_SUBPROD_MPRIMA;         -- SUBPROD_MPRIMA.ID_SM (moulding-line bar codes)
CREATE SEQUENCE ID_CODCXCOLET;             -- CODCXCOLET.CODIGO_CX
CREATE SEQUENCE ID_CODCXUNIT;              -- CODCXUNIT.CODIGO_CX
CREATE SEQUENCE ID_CODCXCOLET_ATU;         -- CODCXCOLET_ATU.ID_CX
CREATE SEQUENCE ID_EXTERNO;                -- EXTERNO.ID_EX
CREATE SEQUENCE ID_EXTERNO_RETORNO;        -- EXTERNO_RETORNO.ID_ER
CREATE SEQUENCE ID_REQUISICAO_PRODUCAO;    -- REQUISICAO_PRODUCAO.ID_RP
CREATE SEQUENCE ID_REQ_PRODUCAO_FICHA;     -- REQUISICAO_PRODUCAO_FICHA.ID_RF
CREATE SEQUENCE ID_ITENSPVGRADE_REQ;       -- ITENSPVGRADE_REQ_PROD_FICHA.ID_IR
CREATE SEQUENCE ID_PRODUCAO_ESTOQUE;       -- PRODUCAO_ESTOQUE.ID_ES and ENTRADAMP.ITEM_EMP of finished goods
CREATE SEQUENCE ID_PROD_ITEM_ESTOQUE;      -- PROD_ITEM_ESTOQUE.ID_PI
CREATE SEQUENCE PROD_ESTOQUE_MOV_CODIGO;   -- PROD_ESTOQUE_MOV.CODIGO_MV
CREATE SEQUENCE ID_FICHA_TECNICA;          -- FICHA_TECNICA.ID_FT
CREATE SEQUENCE COD_REPORTS;               -- REPORTS.CODIGO_RP
CREATE SEQUENCE ID_REPORTS_ORDENACAO;      -- REPORTS_ORDENACAO.ID_RO
CREATE SEQUENCE ID_LOG_ALTERACAO;          -- LOG_ALTERACAO.ID_LG (written by GRAVALOG)
CREATE SEQUENCE ID_LOGIN;                  -- LOGIN.ID_LN

-- ===================================================================================================
-- System object: server clock ("select cast('now' as timestamp) ... from CONFIG"), company name
-- compared with "POLENTO" by the production data module. Exactly one row (CODIGO_CF = 1).
-- ===================================================================================================
CREATE TABLE CONFIG (
  CODIGO_CF    INTEGER DEFAULT 1 NOT NULL,
  NOME_EMPRESA VARCHAR(100),
  CONSTRAINT PK_CONFIG PRIMARY KEY (CODIGO_CF),
  CONSTRAINT CK_CONFIG_UMA_LINHA CHECK (CODIGO_CF = 1)
);
INSERT INTO CONFIG (CODIGO_CF, NOME_EMPRESA) VALUES (1, 'EMPRESA');

-- Parameter store (GetParametro/SetParametro, data-module settings, stock-entry settings,
-- parameter editor). No primary key: the program neither relies on nor enforces one.
CREATE TABLE PARAM (
  GRUPO_PA VARCHAR(60) NOT NULL,
  PARAM_PA VARCHAR(60) NOT NULL,
  VALOR_PA VARCHAR(4000)
);
CREATE INDEX IX_PARAM ON PARAM (GRUPO_PA, PARAM_PA);

-- Change log written by the procedure GRAVALOG (item release, ready-delivery entry,
-- parameter editor, GravarLogAlteracao).
CREATE TABLE LOG_ALTERACAO (
  ID_LG      INTEGER NOT NULL,
  CHAVE_LG   VARCHAR(30),
  ARQ_LG     VARCHAR(60),
  CAMPO_LG   VARCHAR(60),
  USUARIO_LG VARCHAR(50),
  DATA_LG    TIMESTAMP,
  VRANT_LG   VARCHAR(100),
  VRATU_LG   VARCHAR(100),
  CONSTRAINT PK_LOG_ALTERACAO PRIMARY KEY (ID_LG)
);
CREATE INDEX IX_LOG_ALTERACAO_ARQ ON LOG_ALTERACAO (ARQ_LG, CHAVE_LG);

-- ===================================================================================================
-- Factory registers: sectors, employees, their links, code tables (colours "23", update types "AP",
-- operations "OP"), branches. Read by the posting screen, pickers, panels and validation.
-- ===================================================================================================
CREATE TABLE SETOR (
  COD_SE                   VARCHAR(2) NOT NULL,
  NOME_SE                  VARCHAR(15),
  SEQPROD_SE               VARCHAR(1) DEFAULT 'S',  -- 'S' = part of the production sequence
  ORDEM_SE                 INTEGER,                 -- position in the sequence
  SETORANT_SE              VARCHAR(100),            -- previous sectors, comma separated
  SETOR_AGRUP_SE           VARCHAR(2),              -- grouping sector this one belongs to
  TIPO_QUILAR_SETOR_SE     VARCHAR(2) DEFAULT 'N',  -- accepted reading kind, 'N' = any
  LIBERAR_SE               VARCHAR(1) DEFAULT 'N',  -- releases finished goods
  ATU_SIT_ITEM_ESTOQUE_SE  VARCHAR(1) DEFAULT 'N',  -- complete sheet puts its items in stock
  RETORNO_EXTERNO_SE       VARCHAR(1) DEFAULT 'N',  -- posting returns outsourced work
  SETOR_SAIDA_EXTERNO_SE   VARCHAR(2),
  TIPO_SERVICO_EXTERNO_SE  VARCHAR(10),
  TIPO_OPERACAO_SE         VARCHAR(1) DEFAULT 'I',  -- 'I' internal, 'E' external
  ATUETIQ_PORTA_ULTENT_SE  INTEGER DEFAULT 0,       -- UDP port of label-station notification
  CONSTRAINT PK_SETOR PRIMARY KEY (COD_SE)
);
CREATE INDEX IX_SETOR_AGRUP ON SETOR (SETOR_AGRUP_SE);
CREATE INDEX IX_SETOR_ORDEM ON SETOR (SEQPROD_SE, ORDEM_SE);

CREATE TABLE FUNCIONARIO (
  CODIGO_FU VARCHAR(3) NOT NULL,
  NOME_FU   VARCHAR(60),
  CRACHA_FU VARCHAR(20),
  ATIVO_FU  VARCHAR(1) DEFAULT 'S',
  CONSTRAINT PK_FUNCIONARIO PRIMARY KEY (CODIGO_FU)
);
CREATE INDEX IX_FUNCIONARIO_CRACHA ON FUNCIONARIO (CRACHA_FU);

CREATE TABLE SETOR_FUNCIONARIO (
  SETOR_SF       VARCHAR(2) NOT NULL,
  FUNCIONARIO_SF VARCHAR(3) NOT NULL,
  CONSTRAINT PK_SETOR_FUNCIONARIO PRIMARY KEY (SETOR_SF, FUNCIONARIO_SF)
);
CREATE INDEX IX_SETOR_FUNCIONARIO_FUNC ON SETOR_FUNCIONARIO (FUNCIONARIO_SF);

CREATE TABLE TABELA (
  NUM_TA  VARCHAR(2) NOT NULL,
  COD_TA  VARCHAR(8) NOT NULL,
  DESC_TA VARCHAR(100),
  CONSTRAINT PK_TABELA PRIMARY KEY (NUM_TA, COD_TA)
);

CREATE TABLE FILIAL (
  COD_FI                        INTEGER NOT NULL,
  NOME_FI                       VARCHAR(60),
  EMISNOTA_FORMA_AGRUP_ITENS_FI VARCHAR(20),
  CONSTRAINT PK_FILIAL PRIMARY KEY (COD_FI)
);

-- ===================================================================================================
-- Products and patterns: descriptions shown after a reading, product photo (catalogue connection),
-- product sector lists and initial sector used by validation and the pending panel.
-- ===================================================================================================
CREATE TABLE PRODUTO (
  COD_PR          VARCHAR(20) NOT NULL,
  DESC_PR         VARCHAR(100),
  DESCNF_PR       VARCHAR(100),
  SETORINICIAL_PR VARCHAR(2),
  CONSTRAINT PK_PRODUTO PRIMARY KEY (COD_PR)
);

-- PROD_PP and PRODUTO_PP are the same value under the two names the statements use; a trigger
-- fills whichever one an insert leaves empty.
CREATE TABLE PADRONIZ_PRODUTO (
  PROD_PP     VARCHAR(20) NOT NULL,
  PADRONIZ_PP VARCHAR(10) NOT NULL,
  PRODUTO_PP  VARCHAR(20),
  DESC_PP     VARCHAR(100),
  IMAGEM_PP   BLOB SUB_TYPE 0,
  THUMB_PP    BLOB SUB_TYPE 0,
  CONSTRAINT PK_PADRONIZ_PRODUTO PRIMARY KEY (PROD_PP, PADRONIZ_PP)
);
CREATE INDEX IX_PADRONIZ_PRODUTO_PRODUTO ON PADRONIZ_PRODUTO (PRODUTO_PP, PADRONIZ_PP);

CREATE TABLE PADRONIZ (
  PROD_PA   VARCHAR(20) NOT NULL,
  CODIGO_PA VARCHAR(10) NOT NULL,
  DESC_PA   VARCHAR(100),
  CONSTRAINT PK_PADRONIZ PRIMARY KEY (PROD_PA, CODIGO_PA)
);

CREATE TABLE PRODUTO_SETOR (
  CODIGO_PRODUTO_PS VARCHAR(20) NOT NULL,
  CODIGO_SETOR_PS   VARCHAR(2) NOT NULL,
  CONSTRAINT PK_PRODUTO_SETOR PRIMARY KEY (CODIGO_PRODUTO_PS, CODIGO_SETOR_PS)
);

-- ===================================================================================================
-- Orders, order items and their size grids, customers, programs: validation (order items of a
-- sheet), quantities per size (partial posting, stock entries), item situation and release,
-- replication to the program of origin, raw-material consumption.
-- ===================================================================================================
CREATE TABLE CLIENTE (
  COD_CL  INTEGER NOT NULL,
  NOME_CL VARCHAR(100),
  CONSTRAINT PK_CLIENTE PRIMARY KEY (COD_CL)
);

CREATE TABLE PEDVENDA (
  NUM_PV     VARCHAR(8) NOT NULL,
  CODCLI_PV  INTEGER,
  TIPO_PV    VARCHAR(2),
  EMISSAO_PV DATE,
  FILIAL_PV  INTEGER,
  CONSTRAINT PK_PEDVENDA PRIMARY KEY (NUM_PV)
);

CREATE TABLE PROGRAMACAO (
  NUM_PO       VARCHAR(6) NOT NULL,
  DATA_PO      DATE,
  DESCRICAO_PO VARCHAR(60),
  ENCERRADA_PO VARCHAR(1) DEFAULT 'N',
  FILIAL_PO    INTEGER,
  CONSTRAINT PK_PROGRAMACAO PRIMARY KEY (NUM_PO)
);

CREATE TABLE ITENSPV (
  PEDIDO_IT  VARCHAR(8) NOT NULL,
  ITEM_IT    VARCHAR(3) NOT NULL,
  PROG_IT    VARCHAR(6),
  FICHA_IT   VARCHAR(4),
  PROD_IT    VARCHAR(20),
  PADRON_IT  VARCHAR(10),
  MARCA_IT   VARCHAR(10),
  SIT_IT     VARCHAR(1) DEFAULT 'P',  -- P pending, L released, E in stock, F invoiced
  STATUS_IT  VARCHAR(1),              -- empty = active
  PRECO_IT   NUMERIC(15,4) DEFAULT 0,
  DTFATUR_IT DATE,
  CONSTRAINT PK_ITENSPV PRIMARY KEY (PEDIDO_IT, ITEM_IT)
);
CREATE INDEX IX_ITENSPV_PROG_FICHA ON ITENSPV (PROG_IT, FICHA_IT);
CREATE INDEX IX_ITENSPV_PROD ON ITENSPV (PROD_IT);

CREATE TABLE ITENSPVGRADE (
  PEDIDO_IT                  VARCHAR(8) NOT NULL,
  ITEM_IT                    VARCHAR(3) NOT NULL,
  TAM_IT                     VARCHAR(5) NOT NULL,
  QTPED_IT                   NUMERIC(15,3) DEFAULT 0,
  ORDEM_IT                   INTEGER,
  CODESTOQUE_IT              INTEGER DEFAULT 0,
  ID_REQUISICAO_PRODUCAO_IT  INTEGER
);
CREATE INDEX IX_ITENSPVGRADE_ITEM ON ITENSPVGRADE (PEDIDO_IT, ITEM_IT, TAM_IT);

-- Industrialisation orders generated from production requisitions (replication to the program of
-- origin) and pending raw-material requisitions (validation).
CREATE TABLE REQUISICAO_PRODUCAO (
  ID_RP     INTEGER NOT NULL,
  PROG_RP   VARCHAR(6),
  MPRIMA_RP INTEGER,
  CONSTRAINT PK_REQUISICAO_PRODUCAO PRIMARY KEY (ID_RP)
);
CREATE INDEX IX_REQUISICAO_PRODUCAO_PROG ON REQUISICAO_PRODUCAO (PROG_RP);

CREATE TABLE REQUISICAO_PRODUCAO_FICHA (
  ID_RF                      INTEGER NOT NULL,
  ID_REQUISICAO_PRODUCAO_RF  INTEGER,
  FICHA_RF                   VARCHAR(4),
  CONSUMO_RF                 NUMERIC(15,4) DEFAULT 0,
  QTDE_SAIDA_RF              NUMERIC(15,4) DEFAULT 0,
  QTDE_RETORNO_RF            NUMERIC(15,4) DEFAULT 0,
  CONSTRAINT PK_REQUISICAO_PRODUCAO_FICHA PRIMARY KEY (ID_RF)
);
CREATE INDEX IX_REQ_PROD_FICHA_REQ ON REQUISICAO_PRODUCAO_FICHA (ID_REQUISICAO_PRODUCAO_RF, FICHA_RF);

CREATE TABLE ITENSPVGRADE_REQ_PROD_FICHA (
  ID_IR                     INTEGER NOT NULL,
  PEDIDO_IR                 VARCHAR(8),
  ITEM_IR                   VARCHAR(3),
  ID_REQ_PRODUCAO_FICHA_IR  INTEGER,
  CONSTRAINT PK_ITENSPVGRADE_REQ_PROD_FICHA PRIMARY KEY (ID_IR)
);
CREATE INDEX IX_ITENSPVGRADE_REQ_ITEM ON ITENSPVGRADE_REQ_PROD_FICHA (PEDIDO_IR, ITEM_IR);

-- ===================================================================================================
-- Production tickets: sheets (PRODUCAO), sub-sheets per size (SUBPROD, whose ID_PR is the
-- sub-product bar code), moulding-line sub-sheets (SUBPROD_MPRIMA), collective and unit boxes.
-- ===================================================================================================
CREATE TABLE PRODUCAO (
  PROG_PR  VARCHAR(6) NOT NULL,
  FICHA_PR VARCHAR(4) NOT NULL,
  QTDE_PR  NUMERIC(15,3) DEFAULT 0,
  CONSTRAINT PK_PRODUCAO PRIMARY KEY (PROG_PR, FICHA_PR)
);

CREATE TABLE SUBPROD (
  ID_PR          INTEGER NOT NULL,
  PROG_PR        VARCHAR(6),
  FICHA_PR       VARCHAR(4),
  SUBFICHA_PR    VARCHAR(4),
  TAMA_PR        VARCHAR(5),
  QTDE_PR        NUMERIC(15,3) DEFAULT 0,
  PEDIDO_PR      VARCHAR(8),
  ITEM_PEDIDO_PR VARCHAR(3),
  CONSTRAINT PK_SUBPROD PRIMARY KEY (ID_PR)
);
CREATE INDEX IX_SUBPROD_PROG ON SUBPROD (PROG_PR, FICHA_PR, SUBFICHA_PR);

CREATE TABLE SUBPROD_MPRIMA (
  ID_SM         INTEGER NOT NULL,
  SUBPROD_ID_SM INTEGER,
  MPRIMA_SM     INTEGER,
  COR_SM        VARCHAR(8),
  CONSTRAINT PK_SUBPROD_MPRIMA PRIMARY KEY (ID_SM)
);

-- Collective box (talão): NUMERACAO_CX / QTPARES_CX hold sizes and pairs in 3-character columns.
CREATE TABLE CODCXCOLET (
  CODIGO_CX    INTEGER NOT NULL,
  PEDIDO_CX    VARCHAR(8),       -- empty = cancelled box
  ITEMPED_CX   VARCHAR(3),
  TALAO_CX     VARCHAR(4),
  QTDEPAR_CX   NUMERIC(15,3) DEFAULT 0,
  NUMERACAO_CX VARCHAR(100),
  QTPARES_CX   VARCHAR(100),
  DATA_CX      TIMESTAMP,
  DATA_CANC_CX TIMESTAMP,
  CONSTRAINT PK_CODCXCOLET PRIMARY KEY (CODIGO_CX)
);
CREATE INDEX IX_CODCXCOLET_ITEM ON CODCXCOLET (PEDIDO_CX, ITEMPED_CX);

-- Unit box (one pair): conveyor view counts them per belt and hour of DTBAIXA_CX.
CREATE TABLE CODCXUNIT (
  CODIGO_CX          INTEGER NOT NULL,
  CODIGO_CXCOLET_CX  INTEGER,
  PROG_CX            VARCHAR(6),
  FICHA_CX           VARCHAR(4),
  PEDIDO_CX          VARCHAR(8),
  ITEM_CX            VARCHAR(3),
  PROD_CX            VARCHAR(20),
  PADRON_CX          VARCHAR(10),
  TAM_CX             VARCHAR(5),
  ESTEIRA_CX         VARCHAR(2),
  DTBAIXA_CX         TIMESTAMP,
  DATA_CANC_CX       TIMESTAMP,
  CONSTRAINT PK_CODCXUNIT PRIMARY KEY (CODIGO_CX)
);
CREATE INDEX IX_CODCXUNIT_PROG ON CODCXUNIT (PROG_CX, FICHA_CX);
CREATE INDEX IX_CODCXUNIT_DTBAIXA ON CODCXUNIT (DTBAIXA_CX);

-- Box postings of the configured sector, for the unit-label stations.
CREATE TABLE CODCXCOLET_ATU (
  ID_CX             INTEGER NOT NULL,
  CODIGO_CXCOLET_CX INTEGER,
  DATA_CX           TIMESTAMP,
  TIPO_ATU_CX       VARCHAR(2),
  STATUS_CX         VARCHAR(2),
  CONSTRAINT PK_CODCXCOLET_ATU PRIMARY KEY (ID_CX)
);

-- ===================================================================================================
-- Postings: one row per passage of a ticket through a sector (every posting path, validation,
-- panels). Sized for ~10 million rows: every WHERE/JOIN/ORDER of the hot paths has an index.
-- ===================================================================================================
CREATE TABLE PRODUCAO_SETOR (
  ID_PS                  INTEGER NOT NULL,
  PROG_PS                VARCHAR(6) NOT NULL,
  FICHA_PS               VARCHAR(4) NOT NULL,
  SUBFICHA_PS            VARCHAR(4) NOT NULL,
  SETOR_PS               VARCHAR(2) NOT NULL,
  DTENTRADA_PS           TIMESTAMP,
  DTSAIDA_PS             TIMESTAMP,
  HORAENTRADA_PS         VARCHAR(5),
  HORASAIDA_PS           VARCHAR(5),
  FUNCIONAR_PS           VARCHAR(3),
  QTREAL_PS              NUMERIC(15,3),
  CODCXCOLET_PS          INTEGER,
  ID_SUBPROD_PS          INTEGER,
  SUBPROD_MPRIMA_ID_PS   INTEGER,
  QTDE_PS                NUMERIC(15,3),
  TIPO_OPERACAO_SETOR_PS VARCHAR(1),
  TIPO_ATUALIZACAO_PS    VARCHAR(1),
  DATA_BAIXA_MANUAL_PS   VARCHAR(1),
  VOLUME_PS              INTEGER,
  TIPO_QUILAR_SETOR_PS   VARCHAR(8),
  CONSTRAINT PK_PRODUCAO_SETOR PRIMARY KEY (ID_PS)
);
-- ticket look-ups: program+sheet (+sector, +sub-sheet); also program alone for the pending panel
CREATE INDEX IX_PRODUCAO_SETOR_FICHA ON PRODUCAO_SETOR (PROG_PS, FICHA_PS, SETOR_PS, SUBFICHA_PS);
-- per-sector day views, conveyor single-sector source, last posting of a sector (moulding line)
CREATE INDEX IX_PRODUCAO_SETOR_SETOR_DT ON PRODUCAO_SETOR (SETOR_PS, DTSAIDA_PS);
CREATE DESCENDING INDEX IX_PRODUCAO_SETOR_SETOR_DT_D ON PRODUCAO_SETOR (SETOR_PS, DTSAIDA_PS);
-- period loads of the sector panel, pending programs of the last days, last production day (max)
CREATE INDEX IX_PRODUCAO_SETOR_DTSAIDA ON PRODUCAO_SETOR (DTSAIDA_PS);
CREATE DESCENDING INDEX IX_PRODUCAO_SETOR_DTSAIDA_D ON PRODUCAO_SETOR (DTSAIDA_PS);
-- item release by collective box, moulding-line "already posted"
CREATE INDEX IX_PRODUCAO_SETOR_CODCXCOLET ON PRODUCAO_SETOR (CODCXCOLET_PS, SETOR_PS);
CREATE INDEX IX_PRODUCAO_SETOR_SUBPROD_MP ON PRODUCAO_SETOR (SUBPROD_MPRIMA_ID_PS);

-- One row per ticket ever posted ("PROG/FICHA", or "FC/<id>" for a cut sheet): a posting writes its
-- ticket's row first, so postings of one ticket from several stations take turns. The same write
-- leaves the reading's id: after a commit that got no answer (server stopped, link lost) the station
-- looks its reading up by the ticket and that id before it tells the operator whether it was posted.
CREATE TABLE TRAVA_FICHA (
  CHAVE_TF       VARCHAR(24) NOT NULL,
  ID_LEITURA_TF  VARCHAR(36),
  CONSTRAINT PK_TRAVA_FICHA PRIMARY KEY (CHAVE_TF)
);

-- One row per transaction and posting day for every posting dated before the day the transaction
-- ran (a manual posting moment, a correction) that it wrote, changed or deleted; written by that
-- transaction (trigger PRODUCAO_SETOR_PASSADO), so it appears at the writer's commit. The stations
-- keep the totals of past days between panel loads and count these rows to know whether they still
-- hold; nothing is written for postings of the day.
CREATE TABLE ALTERACAO_PASSADO (
  ID_AP   BIGINT NOT NULL,
  TX_AP   BIGINT NOT NULL,
  DIA_AP  DATE NOT NULL,       -- the day the writer ran
  DIA_PS  DATE NOT NULL,       -- the posting day it changed
  CONSTRAINT PK_ALTERACAO_PASSADO PRIMARY KEY (ID_AP)
);
CREATE INDEX IX_ALTERACAO_PASSADO_DIA ON ALTERACAO_PASSADO (DIA_AP);
CREATE INDEX IX_ALTERACAO_PASSADO_DIA_PS ON ALTERACAO_PASSADO (DIA_PS);
CREATE INDEX IX_ALTERACAO_PASSADO_TX ON ALTERACAO_PASSADO (TX_AP, DIA_PS);

-- Totals per closed day and sector of the postings (by exit day), summed once by the first panel
-- load that needs the day (procedure TOTAIS_DIAS_SETOR). A day's totals hold while its count of
-- ALTERACAO_PASSADO rows is the one they were summed with.
CREATE TABLE TOTAL_DIA (
  DIA_TT         DATE NOT NULL,
  ALTERACOES_TT  INTEGER NOT NULL,
  CONSTRAINT PK_TOTAL_DIA PRIMARY KEY (DIA_TT)
);
CREATE TABLE TOTAL_DIA_SETOR (
  DIA_TD     DATE NOT NULL,
  SETOR_TD   VARCHAR(2) NOT NULL,
  QTDE_TD    NUMERIC(18,3),
  FICHAS_TD  INTEGER,
  CONSTRAINT PK_TOTAL_DIA_SETOR PRIMARY KEY (DIA_TD, SETOR_TD)
);

-- One row per transaction that wrote SETOR, FUNCIONARIO or SETOR_FUNCIONARIO, written by that
-- transaction (procedure MARCAR_ALTERACAO_CADASTRO, from those tables' triggers), so it appears
-- exactly at the writer's commit, with an id and moment drawn as it commits (trigger
-- ALTERACAO_CADASTRO_COMMIT). A station keeps its register caches while the highest id, and the
-- count and id sum of the rows since yesterday, are those it loaded them with. Stations purge rows
-- older than a week.
CREATE SEQUENCE ID_ALTERACAO_CADASTRO;
CREATE TABLE ALTERACAO_CADASTRO (
  ID_AC       BIGINT NOT NULL,
  TX_AC       BIGINT NOT NULL,
  MOMENTO_AC  TIMESTAMP NOT NULL,
  CONSTRAINT PK_ALTERACAO_CADASTRO PRIMARY KEY (ID_AC)
);
CREATE INDEX IX_ALTERACAO_CADASTRO_MOMENTO ON ALTERACAO_CADASTRO (MOMENTO_AC);
CREATE INDEX IX_ALTERACAO_CADASTRO_TX ON ALTERACAO_CADASTRO (TX_AC);
CREATE DESCENDING INDEX IX_ALTERACAO_CADASTRO_ID_D ON ALTERACAO_CADASTRO (ID_AC);

-- One row per transaction and day that wrote what the pending panel's pairs come from: order items
-- (their program, product and keys), their sizes' quantities and the products' sector lists;
-- written by that transaction (triggers *_ALTERACAO_ITENS), so it appears at the writer's commit. A
-- station keeps the pairs it read while the count of the week's rows is the one it read them with.
CREATE SEQUENCE ID_ALTERACAO_ITENS;
CREATE TABLE ALTERACAO_ITENS (
  ID_AI   BIGINT NOT NULL,
  TX_AI   BIGINT NOT NULL,
  DIA_AI  DATE NOT NULL,       -- the day the writer ran
  CONSTRAINT PK_ALTERACAO_ITENS PRIMARY KEY (ID_AI)
);
CREATE INDEX IX_ALTERACAO_ITENS_DIA ON ALTERACAO_ITENS (DIA_AI);
CREATE INDEX IX_ALTERACAO_ITENS_TX ON ALTERACAO_ITENS (TX_AI, DIA_AI);

-- The pending panel's past on a day: for every program posted on the closed days from DESDE_TPE,
-- what it posted in each sector before the day and its last exit then; summed once by the first
-- load of the day that needs it (procedure TOTAIS_PENDENTES). The set holds while the count of
-- ALTERACAO_PASSADO rows written in the week before its day is the one it was summed with.
CREATE TABLE TOTAL_PENDENTE (
  DIA_TPE         DATE NOT NULL,
  DESDE_TPE       DATE NOT NULL,
  ALTERACOES_TPE  INTEGER NOT NULL,
  CONSTRAINT PK_TOTAL_PENDENTE PRIMARY KEY (DIA_TPE)
);
CREATE TABLE TOTAL_PENDENTE_PROG (
  DIA_TPP     DATE NOT NULL,
  PROG_TPP    VARCHAR(6) NOT NULL,
  SETOR_TPP   VARCHAR(2) NOT NULL,
  QTDE_TPP    NUMERIC(18,3),
  ULTIMO_TPP  TIMESTAMP,
  CONSTRAINT PK_TOTAL_PENDENTE_PROG PRIMARY KEY (DIA_TPP, PROG_TPP, SETOR_TPP)
);

-- Sizes of a partial posting.
CREATE TABLE PRODUCAO_SETOR_GRADE (
  ID_PG                 INTEGER NOT NULL,
  ID_PRODUCAO_SETOR_PG  INTEGER,
  TAM_PG                VARCHAR(5),
  QTDE_PG               NUMERIC(15,3),
  CONSTRAINT PK_PRODUCAO_SETOR_GRADE PRIMARY KEY (ID_PG)
);
CREATE INDEX IX_PRODUCAO_SETOR_GRADE_PS ON PRODUCAO_SETOR_GRADE (ID_PRODUCAO_SETOR_PG);

-- ===================================================================================================
-- Operations: per-sector operation sheets (planned: PRODUCAO_OP_SETOR, recorded:
-- PRODUCAO_SETOR_OPERACAO), moulding-line machine operations (PRODUCAO_SETOR_OP) and their
-- catalogue (PRODUCAO_OPERACAO_SETOR; SETOR_PS '*' = any sector). Operation sheets, moulding
-- line, operations maintenance window.
-- ===================================================================================================
CREATE TABLE PRODUCAO_OP_SETOR (
  ID_OS       INTEGER NOT NULL,
  PROG_OS     VARCHAR(6),
  FICHA_OS    VARCHAR(4),
  SETOR_OS    VARCHAR(2),
  OPERACAO_OS VARCHAR(2),
  CONSTRAINT PK_PRODUCAO_OP_SETOR PRIMARY KEY (ID_OS)
);
CREATE INDEX IX_PRODUCAO_OP_SETOR_FICHA ON PRODUCAO_OP_SETOR (PROG_OS, FICHA_OS, SETOR_OS);

CREATE TABLE PRODUCAO_SETOR_OPERACAO (
  ID_SO               INTEGER NOT NULL,
  PROG_SO             VARCHAR(6),
  FICHA_SO            VARCHAR(4),
  SUBFICHA_SO         VARCHAR(4),
  SETOR_SO            VARCHAR(2),
  OPERACAO_SO         VARCHAR(2),
  FUNCIONARIO_SO      VARCHAR(3),
  DATA_ATUALIZACAO_SO TIMESTAMP,
  QTDE_SO             NUMERIC(15,3),
  CONSTRAINT PK_PRODUCAO_SETOR_OPERACAO PRIMARY KEY (ID_SO)
);
CREATE INDEX IX_PRODUCAO_SETOR_OPERACAO_F ON PRODUCAO_SETOR_OPERACAO (PROG_SO, FICHA_SO, SETOR_SO, SUBFICHA_SO);

CREATE TABLE PRODUCAO_SETOR_OP (
  ID_PO        INTEGER NOT NULL,
  DTBAIXA_PO   TIMESTAMP,
  OPERACAO_PO  VARCHAR(2),
  SETOR_PO     VARCHAR(2),
  ATUALIZAR_PO VARCHAR(2),      -- MA manual, TC colour, TM raw material, TT size change
  TEMPO_PO     NUMERIC(15,2),
  CONSTRAINT PK_PRODUCAO_SETOR_OP PRIMARY KEY (ID_PO)
);
CREATE INDEX IX_PRODUCAO_SETOR_OP_DT ON PRODUCAO_SETOR_OP (DTBAIXA_PO);

CREATE TABLE PRODUCAO_OPERACAO_SETOR (
  OPERACAO_PS  VARCHAR(2) NOT NULL,
  SETOR_PS     VARCHAR(2) NOT NULL,
  ATUALIZAR_PS VARCHAR(2) NOT NULL,
  TEMPO_PS     NUMERIC(15,2) DEFAULT 0,
  CONSTRAINT PK_PRODUCAO_OPERACAO_SETOR PRIMARY KEY (OPERACAO_PS, SETOR_PS, ATUALIZAR_PS)
);
CREATE INDEX IX_PRODUCAO_OPERACAO_SETOR_AT ON PRODUCAO_OPERACAO_SETOR (ATUALIZAR_PS, SETOR_PS);

-- ===================================================================================================
-- Cut sheets (one knife, one raw material, one colour) and their passage per sector; bar code
-- "28" + ID_FC in ten digits. Cut-sheet posting, validation, cut-sheet panels.
-- ===================================================================================================
CREATE TABLE FACA (
  COD_FC       VARCHAR(10) NOT NULL,
  DESCRICAO_FC VARCHAR(100),
  CONSTRAINT PK_FACA PRIMARY KEY (COD_FC)
);

CREATE TABLE FICHA_CORTE (
  ID_FC                INTEGER NOT NULL,
  MPRIMA_FC            INTEGER,
  COR_FC               VARCHAR(8),
  FACA_FC              VARCHAR(10),
  QTDE_TOT_FC          NUMERIC(15,3) DEFAULT 0,
  PROG_FC              VARCHAR(6),
  DATA_CANCELAMENTO_FC TIMESTAMP,
  CONSTRAINT PK_FICHA_CORTE PRIMARY KEY (ID_FC)
);

CREATE TABLE FICHA_CORTE_ATU_SETOR (
  ID_FS             INTEGER NOT NULL,
  ID_FICHA_CORTE_FS INTEGER,
  SETOR_FS          VARCHAR(2),
  FUNCIONARIO_FS    VARCHAR(3),
  DATA_SAIDA_FS     TIMESTAMP,
  CONSTRAINT PK_FICHA_CORTE_ATU_SETOR PRIMARY KEY (ID_FS)
);
CREATE INDEX IX_FICHA_CORTE_ATU_FICHA ON FICHA_CORTE_ATU_SETOR (ID_FICHA_CORTE_FS, SETOR_FS);
CREATE INDEX IX_FICHA_CORTE_ATU_SETOR_DT ON FICHA_CORTE_ATU_SETOR (SETOR_FS, DATA_SAIDA_FS);
CREATE INDEX IX_FICHA_CORTE_ATU_DT ON FICHA_CORTE_ATU_SETOR (DATA_SAIDA_FS);

-- ===================================================================================================
-- Outsourced work: shipments (EXTERNO, stamped on return by whole-sheet postings) and partial
-- returns (EXTERNO_RETORNO).
-- ===================================================================================================
CREATE TABLE EXTERNO (
  ID_EX                  INTEGER NOT NULL,
  PROG_EX                VARCHAR(6),
  FICHA_EX               VARCHAR(4),
  SUBFICHA_EX            VARCHAR(4),
  TP_SERV_EX             VARCHAR(10),
  TERCEIRIZADO_EX        INTEGER,
  CODCXCOLET_EX          INTEGER,
  SETOR_SAI_EX           VARCHAR(2),
  SETOR_ENT_EX           VARCHAR(2),
  DATA_SAIDA_EX          TIMESTAMP,
  RETORNO_EX             TIMESTAMP,
  QTDE_EX                NUMERIC(15,3),
  VALOR_EX               NUMERIC(15,4),
  TIPO_OPERACAO_SETOR_EX VARCHAR(1),
  CONSTRAINT PK_EXTERNO PRIMARY KEY (ID_EX)
);
CREATE INDEX IX_EXTERNO_FICHA ON EXTERNO (PROG_EX, FICHA_EX, SUBFICHA_EX);

CREATE TABLE EXTERNO_RETORNO (
  ID_ER                  INTEGER NOT NULL,
  PROG_ER                VARCHAR(6),
  FICHA_ER               VARCHAR(4),
  SUBFICHA_ER            VARCHAR(4),
  TP_SERV_ER             VARCHAR(10),
  TERCEIRIZADO_ER        INTEGER,
  SETOR_SAIDA_ER         VARCHAR(2),
  DT_RETORNO_ER          TIMESTAMP,
  SETOR_ER               VARCHAR(2),
  QTDE_ER                NUMERIC(15,3),
  TIPO_OPERACAO_SETOR_ER VARCHAR(1),
  ID_PRODUCAO_SETOR_ER   INTEGER,
  USUARIO_ER             VARCHAR(50),
  CONSTRAINT PK_EXTERNO_RETORNO PRIMARY KEY (ID_ER)
);
CREATE INDEX IX_EXTERNO_RETORNO_FICHA ON EXTERNO_RETORNO (PROG_ER, FICHA_ER, SUBFICHA_ER);

-- ===================================================================================================
-- Raw materials, bill of materials and raw-material stock movements: consumption procedures,
-- box and sheet issues (SAIDAMP), entries of in-process products and finished goods (ENTRADAMP).
-- Stock of a material = its ENTRADAMP minus its SAIDAMP (view V_ESTOQUE_MPRIMA).
-- ===================================================================================================
CREATE TABLE MPRIMA (
  COD_MP         INTEGER NOT NULL,
  DESC_MP        VARCHAR(100),
  UNIDADE_MP     VARCHAR(3),
  COD_PRODUTO_MP VARCHAR(20),  -- product that is itself this raw material (product in process)
  SETOR_MP       VARCHAR(2),   -- sector that issues the material
  CONSTRAINT PK_MPRIMA PRIMARY KEY (COD_MP)
);
CREATE INDEX IX_MPRIMA_PRODUTO ON MPRIMA (COD_PRODUTO_MP);

-- Bill of materials: consumption per pair of a product. PADRON_FT / TAM_FT '*' = every pattern /
-- size; rows are additive. PERDA_FT is the loss percentage added by CONSUMO_MPRIMA_WHERE2.
CREATE TABLE FICHA_TECNICA (
  ID_FT      INTEGER NOT NULL,
  PROD_FT    VARCHAR(20) NOT NULL,
  PADRON_FT  VARCHAR(10) DEFAULT '*' NOT NULL,
  TAM_FT     VARCHAR(5) DEFAULT '*' NOT NULL,
  MPRIMA_FT  INTEGER NOT NULL,
  COR_FT     VARCHAR(8),
  CONSUMO_FT NUMERIC(15,6) DEFAULT 0 NOT NULL,
  PERDA_FT   NUMERIC(7,3) DEFAULT 0 NOT NULL,
  CONSTRAINT PK_FICHA_TECNICA PRIMARY KEY (ID_FT)
);
CREATE INDEX IX_FICHA_TECNICA_PROD ON FICHA_TECNICA (PROD_FT, PADRON_FT, TAM_FT);

CREATE TABLE ENTRADAMP (
  FILIAL_EMP                 INTEGER NOT NULL,
  FORNEC_EMP                 INTEGER NOT NULL,
  DOCTO_EMP                  VARCHAR(20) NOT NULL,
  SERIE_EMP                  VARCHAR(3) NOT NULL,
  ITEM_EMP                   INTEGER NOT NULL,
  ORDEM_EMP                  INTEGER NOT NULL,
  DATA_EMP                   TIMESTAMP,
  TIPO_EMP                   VARCHAR(2),
  MPRIMA_EMP                 INTEGER,
  COR_EMP                    VARCHAR(8),
  PROD_EMP                   VARCHAR(20),
  PADRON_EMP                 VARCHAR(10),
  TAMANHO_EMP                VARCHAR(5),
  MARCA_EMP                  VARCHAR(10),
  USUARIO_EMP                VARCHAR(50),
  PROG_EMP                   VARCHAR(6),
  FICHA_EMP                  VARCHAR(4),
  COMGRADE_EMP               VARCHAR(1),
  QTDE_EMP                   NUMERIC(18,8),
  PRECO_EMP                  NUMERIC(15,4),
  PRREAL_EMP                 NUMERIC(15,4),
  PRMEDIO_EMP                NUMERIC(15,4),
  DESCTO_EMP                 NUMERIC(15,4),
  DESPES_EMP                 NUMERIC(15,4),
  ATUEST_EMP                 VARCHAR(1),
  CST_EMP                    VARCHAR(3),
  IPI_EMP                    NUMERIC(15,2),
  VRIPI_EMP                  NUMERIC(15,2),
  ICMS_EMP                   NUMERIC(15,2),
  VRICM_EMP                  NUMERIC(15,2),
  BASEICM_EMP                NUMERIC(15,2),
  OUTROSICM_EMP              NUMERIC(15,2),
  ISENTOSICM_EMP             NUMERIC(15,2),
  BASEIPI_EMP                NUMERIC(15,2),
  OUTROSIPI_EMP              NUMERIC(15,2),
  ISENTOSIPI_EMP             NUMERIC(15,2),
  GRADE_EMP                  VARCHAR(10),
  MOV_FISICA_EMP             VARCHAR(1),
  ID_ESTOQUE_MOV_INT_EMP     INTEGER,
  ID_PROD_ITEM_ESTOQUE_EMP   INTEGER,
  INFADIC_EMP                BLOB SUB_TYPE TEXT,
  REG_SPED_K280_EMP          VARCHAR(20),
  REG_SPED_K280_MES_ANO_EMP  VARCHAR(7),
  CONSTRAINT PK_ENTRADAMP PRIMARY KEY (FILIAL_EMP, FORNEC_EMP, DOCTO_EMP, SERIE_EMP, ITEM_EMP, ORDEM_EMP)
);
CREATE INDEX IX_ENTRADAMP_DOCTO ON ENTRADAMP (DOCTO_EMP, FILIAL_EMP, ITEM_EMP);
CREATE INDEX IX_ENTRADAMP_MPRIMA ON ENTRADAMP (MPRIMA_EMP, COR_EMP);

CREATE TABLE SAIDAMP (
  FILIAL_SMP   INTEGER NOT NULL,
  DOCTO_SMP    VARCHAR(20) NOT NULL,
  ITEM_SMP     INTEGER NOT NULL,
  ORDEM_SMP    INTEGER DEFAULT 1 NOT NULL,
  DATA_SMP     TIMESTAMP,
  TIPO_SMP     VARCHAR(2),
  MPRIMA_SMP   INTEGER,
  COR_SMP      VARCHAR(8),
  QTDE_SMP     NUMERIC(18,8),
  VRICM_SMP    NUMERIC(15,2),
  CUSTO_SMP    NUMERIC(15,4),
  PRECO_SMP    NUMERIC(15,4),
  USUARIO_SMP  VARCHAR(50),
  PROG_SMP     VARCHAR(6),
  FICHA_SMP    VARCHAR(4),
  COMGRADE_SMP VARCHAR(1),
  ATUEST_SMP   VARCHAR(1),
  CONSTRAINT PK_SAIDAMP PRIMARY KEY (FILIAL_SMP, DOCTO_SMP, ITEM_SMP, ORDEM_SMP)
);
CREATE INDEX IX_SAIDAMP_MPRIMA ON SAIDAMP (MPRIMA_SMP, COR_SMP);

CREATE VIEW V_ESTOQUE_MPRIMA (FILIAL, MPRIMA, COR, SALDO) AS
  SELECT M.FILIAL, M.MPRIMA, M.COR, SUM(M.QTDE)
  FROM (SELECT E.FILIAL_EMP AS FILIAL, E.MPRIMA_EMP AS MPRIMA, COALESCE(E.COR_EMP, '') AS COR,
               E.QTDE_EMP AS QTDE
        FROM ENTRADAMP E WHERE E.MPRIMA_EMP > 0 AND E.ATUEST_EMP = 'S'
        UNION ALL
        SELECT S.FILIAL_SMP, S.MPRIMA_SMP, COALESCE(S.COR_SMP, ''), -S.QTDE_SMP
        FROM SAIDAMP S WHERE S.ATUEST_SMP = 'S') M
  GROUP BY M.FILIAL, M.MPRIMA, M.COR;

-- ===================================================================================================
-- Finished-goods stock: links of production to stock entries, product stock items, product stock
-- movements of ready-delivery entries.
-- ===================================================================================================
CREATE TABLE PRODUCAO_ESTOQUE (
  ID_ES                 INTEGER NOT NULL,
  DATA_ES               TIMESTAMP,
  USUARIO_ES            VARCHAR(50),
  PEDIDO_ES             VARCHAR(8),
  ITEM_PED_ES           VARCHAR(3),
  CODIGO_CXCOLET_ES     INTEGER,
  CODIGO_CXUNIT_ES      INTEGER,
  PROG_ES               VARCHAR(6),
  FICHA_ES              VARCHAR(4),
  SUBFICHA_ES           VARCHAR(4),
  STATUS_ES             VARCHAR(1),   -- 'A' active
  FILIAL_EMP_ES         INTEGER,
  FORNEC_EMP_ES         INTEGER,
  DOCTO_EMP_ES          VARCHAR(20),
  SERIE_EMP_ES          VARCHAR(3),
  ITEM_EMP_ES           INTEGER,
  ORDEM_EMP_ES          INTEGER,
  ID_ESTOQUE_MOV_INT_ES INTEGER,
  CONSTRAINT PK_PRODUCAO_ESTOQUE PRIMARY KEY (ID_ES)
);
CREATE INDEX IX_PRODUCAO_ESTOQUE_ITEM ON PRODUCAO_ESTOQUE (PEDIDO_ES, ITEM_PED_ES);

CREATE TABLE PROD_ITEM_ESTOQUE (
  ID_PI                INTEGER NOT NULL,
  PROD_PI              VARCHAR(20),
  PADRON_PI            VARCHAR(10),
  TAMANHO_PI           VARCHAR(5),
  CODIGO_PI            VARCHAR(60),
  DESCRICAO_PI         VARCHAR(250),
  DATA_INCLUSAO_PI     TIMESTAMP,
  STATUS_PI            VARCHAR(1),
  USUARIO_INCLUSAO_PI  VARCHAR(50),
  CONSTRAINT PK_PROD_ITEM_ESTOQUE PRIMARY KEY (ID_PI)
);
CREATE INDEX IX_PROD_ITEM_ESTOQUE_CODIGO ON PROD_ITEM_ESTOQUE (CODIGO_PI);

CREATE TABLE PROD_ESTOQUE_MOV (
  CODIGO_MV          INTEGER NOT NULL,
  DOCTO_MV           VARCHAR(20),
  PEDIDO_ENTRADA_MV  VARCHAR(8),
  ITEMPED_ENTRADA_MV VARCHAR(3),
  DATA_MV            TIMESTAMP,
  ENTSAI_MV          VARCHAR(1),
  OBS_MV             VARCHAR(250),
  PROD_MV            VARCHAR(20),
  PADRON_MV          VARCHAR(10),
  MARCA_MV           VARCHAR(10),
  FILIAL_MV          INTEGER,
  NUMERACAO_MV       VARCHAR(5),
  GRADE_MV           VARCHAR(10),
  MULTIPLICADOR_MV   INTEGER,
  QTDE_MV            NUMERIC(15,3),
  QTPEND_MV          NUMERIC(15,3),
  PRECO_MV           NUMERIC(15,4),
  USUARIO_MV         VARCHAR(50),
  CONSTRAINT PK_PROD_ESTOQUE_MOV PRIMARY KEY (CODIGO_MV)
);

-- ===================================================================================================
-- Report store (report service, chooser and designer).
-- ===================================================================================================
CREATE TABLE REPORTS (
  CODIGO_RP      INTEGER NOT NULL,
  DESCRICAO_RP   VARCHAR(255),
  NOMEARQUIVO_RP VARCHAR(255),
  ARQUIVO_RP     BLOB SUB_TYPE 0,
  FORMULARIO_RP  VARCHAR(100),
  PADRAO_RP      SMALLINT DEFAULT 0,
  DTALTER_RP     TIMESTAMP,
  ORDEM_RP       VARCHAR(255),
  SISTEMA_RP     INTEGER,
  USUARIO_RP     VARCHAR(50),
  CONSTRAINT PK_REPORTS PRIMARY KEY (CODIGO_RP)
);
CREATE INDEX IX_REPORTS_FORMULARIO ON REPORTS (FORMULARIO_RP, DESCRICAO_RP);
CREATE INDEX IX_REPORTS_NOMEARQUIVO ON REPORTS (NOMEARQUIVO_RP);

CREATE TABLE REPORTS_ORDENACAO (
  ID_RO            INTEGER NOT NULL,
  COD_REPORTS_RO   INTEGER NOT NULL,
  FRX_USER_NAME_RO VARCHAR(50) NOT NULL,
  ORDENACAO_RO     VARCHAR(255),
  CONSTRAINT PK_REPORTS_ORDENACAO PRIMARY KEY (ID_RO)
);
CREATE INDEX IX_REPORTS_ORDENACAO_COD ON REPORTS_ORDENACAO (COD_REPORTS_RO, FRX_USER_NAME_RO);

-- ===================================================================================================
-- Access data module: users, authorised branches, menu groups and options, login record, main
-- database password. (The access database may be the main database.)
-- ===================================================================================================
CREATE TABLE USUARIOS (
  NOME_US          VARCHAR(20) NOT NULL,
  NOME_COMPLETO_US VARCHAR(100),
  EMAIL_US         VARCHAR(100),
  CONSTRAINT PK_USUARIOS PRIMARY KEY (NOME_US)
);

CREATE TABLE FILIAL_USUARIOS (
  USUARIO_FU VARCHAR(20) NOT NULL,
  FILIAL_FU  INTEGER NOT NULL,
  CONSTRAINT PK_FILIAL_USUARIOS PRIMARY KEY (USUARIO_FU, FILIAL_FU)
);

CREATE TABLE GRUPOS (
  CODIGO_GR INTEGER NOT NULL,
  DESC_GR   VARCHAR(60),
  CONSTRAINT PK_GRUPOS PRIMARY KEY (CODIGO_GR)
);

CREATE TABLE OPCOES (
  GRUPO_OP INTEGER NOT NULL,
  OPCAO_OP VARCHAR(100) NOT NULL,
  CONSTRAINT PK_OPCOES PRIMARY KEY (GRUPO_OP, OPCAO_OP)
);

CREATE TABLE GRUPOS_MENU_USUARIO (
  USUARIO_GM  VARCHAR(20) NOT NULL,
  CODGRUPO_GM INTEGER NOT NULL,
  DESC_GM     VARCHAR(100),
  CONSTRAINT PK_GRUPOS_MENU_USUARIO PRIMARY KEY (USUARIO_GM, CODGRUPO_GM)
);

CREATE TABLE OPCOES_MENU_USUARIO (
  USUARIO_OP    VARCHAR(20) NOT NULL,
  GRUPO_MENU_OP INTEGER NOT NULL,
  OPCAO_OP      VARCHAR(100) NOT NULL,
  CONSTRAINT PK_OPCOES_MENU_USUARIO PRIMARY KEY (USUARIO_OP, GRUPO_MENU_OP, OPCAO_OP)
);

CREATE TABLE LOGIN (
  ID_LN              INTEGER NOT NULL,
  USUARIO_LN         VARCHAR(10),
  DATA_LN            TIMESTAMP,
  PRIVILEGIO_LN      VARCHAR(1),
  IP_LN              VARCHAR(20),
  NOME_COMPUTADOR_LN VARCHAR(50),
  CONSTRAINT PK_LOGIN PRIMARY KEY (ID_LN)
);

CREATE TABLE BD_PRINCIPAL (
  SENHA VARCHAR(100)
);

-- ===================================================================================================
-- Key triggers (key NULL or 0 takes the next generator value) and procedures.
-- ===================================================================================================
SET TERM ^ ;

CREATE TRIGGER PRODUCAO_SETOR_BI FOR PRODUCAO_SETOR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PS IS NULL OR NEW.ID_PS = 0) THEN NEW.ID_PS = NEXT VALUE FOR ID_PROD_SETOR;
END^

-- Only the columns the panels total count as a change of a past row; one row per transaction and
-- posting day (a savepoint undone takes its row with it, hence the look-up rather than a context
-- variable).
CREATE TRIGGER PRODUCAO_SETOR_PASSADO FOR PRODUCAO_SETOR ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
DECLARE PROCEDURE MARCAR_DIA (DIA TIMESTAMP)
AS
DECLARE VARIABLE D DATE;
BEGIN
  IF (DIA < CURRENT_DATE) THEN
  BEGIN
    D = CAST(DIA AS DATE);
    IF (NOT EXISTS (SELECT 1 FROM ALTERACAO_PASSADO
                    WHERE TX_AP = CURRENT_TRANSACTION AND DIA_PS = :D AND DIA_AP = CURRENT_DATE)) THEN
      INSERT INTO ALTERACAO_PASSADO (ID_AP, TX_AP, DIA_AP, DIA_PS)
      VALUES (NEXT VALUE FOR ID_ALTERACAO_PASSADO, CURRENT_TRANSACTION, CURRENT_DATE, :D);
  END
END
BEGIN
  IF (NOT (NEW.DTSAIDA_PS < CURRENT_DATE OR OLD.DTSAIDA_PS < CURRENT_DATE)) THEN EXIT;
  IF (UPDATING) THEN
    IF (NEW.DTSAIDA_PS IS NOT DISTINCT FROM OLD.DTSAIDA_PS AND NEW.QTDE_PS IS NOT DISTINCT FROM OLD.QTDE_PS
        AND NEW.PROG_PS IS NOT DISTINCT FROM OLD.PROG_PS AND NEW.SETOR_PS IS NOT DISTINCT FROM OLD.SETOR_PS) THEN
      EXIT;
  -- The day a row comes to and the day it leaves: one record a day per transaction.
  EXECUTE PROCEDURE MARCAR_DIA(NEW.DTSAIDA_PS);
  EXECUTE PROCEDURE MARCAR_DIA(OLD.DTSAIDA_PS);
END^

-- One row per transaction and day; looked up, as for the past's changes, since a savepoint undone
-- takes the row with it.
CREATE PROCEDURE MARCAR_ALTERACAO_ITENS AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM ALTERACAO_ITENS WHERE TX_AI = CURRENT_TRANSACTION AND DIA_AI = CURRENT_DATE)) THEN
    INSERT INTO ALTERACAO_ITENS (ID_AI, TX_AI, DIA_AI)
    VALUES (NEXT VALUE FOR ID_ALTERACAO_ITENS, CURRENT_TRANSACTION, CURRENT_DATE);
END^

-- Only the columns the pairs come from: a reading that sets an item's situation writes nothing.
CREATE TRIGGER ITENSPV_ALTERACAO_ITENS FOR ITENSPV ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.PEDIDO_IT IS NOT DISTINCT FROM OLD.PEDIDO_IT AND NEW.ITEM_IT IS NOT DISTINCT FROM OLD.ITEM_IT
        AND NEW.PROG_IT IS NOT DISTINCT FROM OLD.PROG_IT AND NEW.PROD_IT IS NOT DISTINCT FROM OLD.PROD_IT) THEN
      EXIT;
  EXECUTE PROCEDURE MARCAR_ALTERACAO_ITENS;
END^

CREATE TRIGGER ITENSPVGRADE_ALTERACAO_ITENS FOR ITENSPVGRADE ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  IF (UPDATING) THEN
    IF (NEW.PEDIDO_IT IS NOT DISTINCT FROM OLD.PEDIDO_IT AND NEW.ITEM_IT IS NOT DISTINCT FROM OLD.ITEM_IT
        AND NEW.QTPED_IT IS NOT DISTINCT FROM OLD.QTPED_IT) THEN
      EXIT;
  EXECUTE PROCEDURE MARCAR_ALTERACAO_ITENS;
END^

CREATE TRIGGER PRODUTO_SETOR_ALTERACAO_ITENS FOR PRODUTO_SETOR ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  EXECUTE PROCEDURE MARCAR_ALTERACAO_ITENS;
END^

-- Order items are written by whoever takes the orders: the rights to mark go to the procedure and
-- its triggers, not to each user.
GRANT SELECT, INSERT ON ALTERACAO_ITENS TO PROCEDURE MARCAR_ALTERACAO_ITENS^
GRANT USAGE ON SEQUENCE ID_ALTERACAO_ITENS TO PROCEDURE MARCAR_ALTERACAO_ITENS^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_ITENS TO TRIGGER ITENSPV_ALTERACAO_ITENS^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_ITENS TO TRIGGER ITENSPVGRADE_ALTERACAO_ITENS^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_ITENS TO TRIGGER PRODUTO_SETOR_ALTERACAO_ITENS^

-- One row per writing transaction; looked up rather than remembered in a context variable, since
-- a savepoint undone takes the row with it and a later change of the same transaction needs a new one.
-- The variable only tells the commit trigger below that there may be a row to renew.
CREATE PROCEDURE MARCAR_ALTERACAO_CADASTRO AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM ALTERACAO_CADASTRO WHERE TX_AC = CURRENT_TRANSACTION)) THEN
  BEGIN
    INSERT INTO ALTERACAO_CADASTRO (ID_AC, TX_AC, MOMENTO_AC)
    VALUES (NEXT VALUE FOR ID_ALTERACAO_CADASTRO, CURRENT_TRANSACTION, CURRENT_TIMESTAMP);
    RDB$SET_CONTEXT('USER_TRANSACTION', 'ALTERACAO_CADASTRO', '1');
  END
END^

-- The writer's row takes its id and moment as it commits, so rows come into sight in id order but
-- for writers racing through their commits (the count catches those), and a writer open for days
-- still comes in as new. Every other commit reads one context variable.
CREATE TRIGGER ALTERACAO_CADASTRO_COMMIT ACTIVE ON TRANSACTION COMMIT POSITION 10 AS
BEGIN
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'ALTERACAO_CADASTRO') IS NOT NULL) THEN
    UPDATE ALTERACAO_CADASTRO SET ID_AC = NEXT VALUE FOR ID_ALTERACAO_CADASTRO, MOMENTO_AC = CURRENT_TIMESTAMP
    WHERE TX_AC = CURRENT_TRANSACTION;
END^

CREATE TRIGGER SETOR_CADASTRO FOR SETOR ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  EXECUTE PROCEDURE MARCAR_ALTERACAO_CADASTRO;
END^

CREATE TRIGGER FUNCIONARIO_CADASTRO FOR FUNCIONARIO ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  EXECUTE PROCEDURE MARCAR_ALTERACAO_CADASTRO;
END^

CREATE TRIGGER SETOR_FUNCIONARIO_CADASTRO FOR SETOR_FUNCIONARIO ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 10 AS
BEGIN
  EXECUTE PROCEDURE MARCAR_ALTERACAO_CADASTRO;
END^

-- Whoever may write the registers may mark them: the rights go to the procedure and its triggers,
-- not to each user.
GRANT SELECT, INSERT ON ALTERACAO_CADASTRO TO PROCEDURE MARCAR_ALTERACAO_CADASTRO^
GRANT USAGE ON SEQUENCE ID_ALTERACAO_CADASTRO TO PROCEDURE MARCAR_ALTERACAO_CADASTRO^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_CADASTRO TO TRIGGER SETOR_CADASTRO^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_CADASTRO TO TRIGGER FUNCIONARIO_CADASTRO^
GRANT EXECUTE ON PROCEDURE MARCAR_ALTERACAO_CADASTRO TO TRIGGER SETOR_FUNCIONARIO_CADASTRO^
GRANT SELECT, UPDATE ON ALTERACAO_CADASTRO TO TRIGGER ALTERACAO_CADASTRO_COMMIT^
GRANT USAGE ON SEQUENCE ID_ALTERACAO_CADASTRO TO TRIGGER ALTERACAO_CADASTRO_COMMIT^


CREATE TRIGGER PRODUCAO_SETOR_GRADE_BI FOR PRODUCAO_SETOR_GRADE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PG IS NULL OR NEW.ID_PG = 0) THEN NEW.ID_PG = NEXT VALUE FOR ID_PRODUCAO_SETOR_GRADE;
END^

CREATE TRIGGER PRODUCAO_SETOR_OP_BI FOR PRODUCAO_SETOR_OP ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PO IS NULL OR NEW.ID_PO = 0) THEN NEW.ID_PO = NEXT VALUE FOR ID_PRODUCAO_SETOR_OP;
END^

CREATE TRIGGER PRODUCAO_SETOR_OPERACAO_BI FOR PRODUCAO_SETOR_OPERACAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_SO IS NULL OR NEW.ID_SO = 0) THEN NEW.ID_SO = NEXT VALUE FOR ID_PRODUCAO_SETOR_OPERACAO;
END^

CREATE TRIGGER PRODUCAO_OP_SETOR_BI FOR PRODUCAO_OP_SETOR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_OS IS NULL OR NEW.ID_OS = 0) THEN NEW.ID_OS = NEXT VALUE FOR ID_PRODUCAO_OP_SETOR;
END^

CREATE TRIGGER FICHA_CORTE_BI FOR FICHA_CORTE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_FC IS NULL OR NEW.ID_FC = 0) THEN NEW.ID_FC = NEXT VALUE FOR ID_FICHA_CORTE;
END^

CREATE TRIGGER FICHA_CORTE_ATU_SETOR_BI FOR FICHA_CORTE_ATU_SETOR ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_FS IS NULL OR NEW.ID_FS = 0) THEN NEW.ID_FS = NEXT VALUE FOR ID_FICHA_CORTE_ATU_SETOR;
END^

CREATE TRIGGER SUBPROD_BI FOR SUBPROD ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PR IS NULL OR NEW.ID_PR = 0) THEN NEW.ID_PR = NEXT VALUE FOR ID_SUBPROD;
END^

CREATE TRIGGER SUBPROD_MPRIMA_BI FOR SUBPROD_MPRIMA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_SM IS NULL OR NEW.ID_SM = 0) THEN NEW.ID_SM = NEXT VALUE FOR ID_SUBPROD_MPRIMA;
END^

CREATE TRIGGER CODCXCOLET_BI FOR CODCXCOLET ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO_CX IS NULL OR NEW.CODIGO_CX = 0) THEN NEW.CODIGO_CX = NEXT VALUE FOR ID_CODCXCOLET;
END^

CREATE TRIGGER CODCXUNIT_BI FOR CODCXUNIT ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO_CX IS NULL OR NEW.CODIGO_CX = 0) THEN NEW.CODIGO_CX = NEXT VALUE FOR ID_CODCXUNIT;
END^

CREATE TRIGGER CODCXCOLET_ATU_BI FOR CODCXCOLET_ATU ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_CX IS NULL OR NEW.ID_CX = 0) THEN NEW.ID_CX = NEXT VALUE FOR ID_CODCXCOLET_ATU;
END^

CREATE TRIGGER EXTERNO_BI FOR EXTERNO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_EX IS NULL OR NEW.ID_EX = 0) THEN NEW.ID_EX = NEXT VALUE FOR ID_EXTERNO;
END^

CREATE TRIGGER EXTERNO_RETORNO_BI FOR EXTERNO_RETORNO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_ER IS NULL OR NEW.ID_ER = 0) THEN NEW.ID_ER = NEXT VALUE FOR ID_EXTERNO_RETORNO;
END^

CREATE TRIGGER REQUISICAO_PRODUCAO_BI FOR REQUISICAO_PRODUCAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_RP IS NULL OR NEW.ID_RP = 0) THEN NEW.ID_RP = NEXT VALUE FOR ID_REQUISICAO_PRODUCAO;
END^

CREATE TRIGGER REQUISICAO_PRODUCAO_FICHA_BI FOR REQUISICAO_PRODUCAO_FICHA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_RF IS NULL OR NEW.ID_RF = 0) THEN NEW.ID_RF = NEXT VALUE FOR ID_REQ_PRODUCAO_FICHA;
END^

CREATE TRIGGER ITENSPVGRADE_REQ_PROD_FICHA_BI FOR ITENSPVGRADE_REQ_PROD_FICHA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_IR IS NULL OR NEW.ID_IR = 0) THEN NEW.ID_IR = NEXT VALUE FOR ID_ITENSPVGRADE_REQ;
END^

CREATE TRIGGER PRODUCAO_ESTOQUE_BI FOR PRODUCAO_ESTOQUE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_ES IS NULL OR NEW.ID_ES = 0) THEN NEW.ID_ES = NEXT VALUE FOR ID_PRODUCAO_ESTOQUE;
END^

CREATE TRIGGER PROD_ITEM_ESTOQUE_BI FOR PROD_ITEM_ESTOQUE ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_PI IS NULL OR NEW.ID_PI = 0) THEN NEW.ID_PI = NEXT VALUE FOR ID_PROD_ITEM_ESTOQUE;
END^

CREATE TRIGGER PROD_ESTOQUE_MOV_BI FOR PROD_ESTOQUE_MOV ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO_MV IS NULL OR NEW.CODIGO_MV = 0) THEN NEW.CODIGO_MV = NEXT VALUE FOR PROD_ESTOQUE_MOV_CODIGO;
END^

CREATE TRIGGER FICHA_TECNICA_BI FOR FICHA_TECNICA ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_FT IS NULL OR NEW.ID_FT = 0) THEN NEW.ID_FT = NEXT VALUE FOR ID_FICHA_TECNICA;
END^

CREATE TRIGGER REPORTS_BI FOR REPORTS ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CODIGO_RP IS NULL OR NEW.CODIGO_RP = 0) THEN NEW.CODIGO_RP = NEXT VALUE FOR COD_REPORTS;
END^

CREATE TRIGGER REPORTS_ORDENACAO_BI FOR REPORTS_ORDENACAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_RO IS NULL OR NEW.ID_RO = 0) THEN NEW.ID_RO = NEXT VALUE FOR ID_REPORTS_ORDENACAO;
END^

CREATE TRIGGER LOG_ALTERACAO_BI FOR LOG_ALTERACAO ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_LG IS NULL OR NEW.ID_LG = 0) THEN NEW.ID_LG = NEXT VALUE FOR ID_LOG_ALTERACAO;
END^

CREATE TRIGGER LOGIN_BI0 FOR LOGIN ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID_LN IS NULL OR NEW.ID_LN = 0) THEN NEW.ID_LN = NEXT VALUE FOR ID_LOGIN;
END^

-- The two statements name the product column differently; keep both in step.
CREATE TRIGGER PADRONIZ_PRODUTO_BIU FOR PADRONIZ_PRODUTO ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS
BEGIN
  IF (NEW.PROD_PP IS NULL AND NEW.PRODUTO_PP IS NOT NULL) THEN NEW.PROD_PP = NEW.PRODUTO_PP;
  IF (INSERTING OR NEW.PROD_PP IS DISTINCT FROM OLD.PROD_PP) THEN NEW.PRODUTO_PP = NEW.PROD_PP;
END^

-- Change-log writer. DATA NULL stands for the server's current time.
CREATE PROCEDURE GRAVALOG (
  CHAVE   VARCHAR(30),
  ARQ     VARCHAR(60),
  CAMPO   VARCHAR(60),
  USUARIO VARCHAR(50),
  DATA    TIMESTAMP,
  VRANT   VARCHAR(100),
  VRATU   VARCHAR(100))
AS
BEGIN
  INSERT INTO LOG_ALTERACAO (ID_LG, CHAVE_LG, ARQ_LG, CAMPO_LG, USUARIO_LG, DATA_LG, VRANT_LG, VRATU_LG)
  VALUES (0, :CHAVE, :ARQ, :CAMPO, :USUARIO, COALESCE(:DATA, CURRENT_TIMESTAMP), :VRANT, :VRATU);
END^

-- The SQL string literal that starts at position INICIO of TEXTO ('' inside it stands for one
-- apostrophe): its value and the position just after it; FIM 0 when no literal starts there or its
-- value is longer than VALOR holds. (Long texts as results cost much at every call: results are kept
-- as short as a code needs.)
CREATE PROCEDURE CONSUMO_MPRIMA_LITERAL (
  TEXTO  VARCHAR(7000),
  INICIO INTEGER)
RETURNS (
  VALOR VARCHAR(100),
  FIM   INTEGER)
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE C VARCHAR(1);
BEGIN
  FIM = 0;
  VALOR = '';
  N = CHAR_LENGTH(TEXTO);
  IF (INICIO IS NULL OR INICIO < 1 OR INICIO > N) THEN EXIT;
  IF (SUBSTRING(TEXTO FROM INICIO FOR 1) <> '''') THEN EXIT;
  I = INICIO + 1;
  WHILE (I <= N) DO
  BEGIN
    C = SUBSTRING(TEXTO FROM I FOR 1);
    IF (CHAR_LENGTH(VALOR) >= 100) THEN EXIT;
    IF (C <> '''') THEN
    BEGIN
      VALOR = VALOR || C;
      I = I + 1;
    END
    ELSE IF (I < N AND SUBSTRING(TEXTO FROM I + 1 FOR 1) = '''') THEN
    BEGIN
      VALOR = VALOR || '''';
      I = I + 2;
    END
    ELSE
    BEGIN
      FIM = I + 1;
      EXIT;
    END
  END
END^

-- Whether VALOR equals one of the literals of LISTA ('a','b',... as the stations write an IN list):
-- SIM 1 or 0; -1 when LISTA is not such a list (or holds a value too long to be read here).
CREATE PROCEDURE CONSUMO_MPRIMA_NA_LISTA (
  VALOR VARCHAR(100),
  LISTA VARCHAR(500))
RETURNS (
  SIM SMALLINT)
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE V VARCHAR(100);
BEGIN
  SIM = 0;
  N = CHAR_LENGTH(LISTA);
  I = 1;
  WHILE (1 = 1) DO
  BEGIN
    EXECUTE PROCEDURE CONSUMO_MPRIMA_LITERAL(:LISTA, :I) RETURNING_VALUES :V, :I;
    IF (I = 0) THEN
    BEGIN
      SIM = -1;
      EXIT;
    END
    IF (VALOR = V) THEN SIM = 1;
    IF (I > N) THEN EXIT;
    IF (SUBSTRING(LISTA FROM I FOR 1) <> ',') THEN
    BEGIN
      SIM = -1;
      EXIT;
    END
    I = I + 1;
  END
END^

-- The stations' sheet filter, "IT.PROG_IT = 'p' AND IT.FICHA_IT = 'f'" optionally followed by
-- " AND PV.TIPO_PV IN ('t1','t2',...)", read back into its values. RAPIDO is 1 only when the text is
-- exactly that shape written again from the values read (so it says what it would say to the
-- general path); any other text is the general path's.
CREATE PROCEDURE CONSUMO_MPRIMA_FILTRO_FICHA (
  PWHERE VARCHAR(7000))
RETURNS (
  RAPIDO SMALLINT,
  PROG   VARCHAR(100),
  FICHA  VARCHAR(100),
  TIPOS  VARCHAR(500))
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE I INTEGER;
DECLARE VARIABLE J INTEGER;
DECLARE VARIABLE SIM SMALLINT;
BEGIN
  RAPIDO = 0;
  N = CHAR_LENGTH(PWHERE);
  -- The '|' after each piece keeps trailing blanks significant in the comparisons.
  IF (SUBSTRING(PWHERE FROM 1 FOR 14) || '|' = 'IT.PROG_IT = ''|') THEN
  BEGIN
    I = POSITION(''' AND IT.FICHA_IT = ''', PWHERE, 15);
    -- Values too long for the results are the general path's.
    J = POSITION(''' AND PV.TIPO_PV IN (', PWHERE, I + 21);
    IF (I - 15 > 100 OR (J = 0 AND N - I - 21 > 100) OR (J > 0 AND (J - I - 21 > 100 OR N - J - 21 > 500))) THEN
      I = 0;
    IF (I > 0) THEN
    BEGIN
      PROG = REPLACE(SUBSTRING(PWHERE FROM 15 FOR I - 15), '''''', '''');
      IF (J = 0) THEN
      BEGIN
        IF (SUBSTRING(PWHERE FROM N FOR 1) = '''' AND N > I + 20) THEN
        BEGIN
          FICHA = REPLACE(SUBSTRING(PWHERE FROM I + 21 FOR N - I - 21), '''''', '''');
          RAPIDO = 1;
        END
      END
      ELSE IF (SUBSTRING(PWHERE FROM N FOR 1) = ')' AND N > J + 20) THEN
      BEGIN
        FICHA = REPLACE(SUBSTRING(PWHERE FROM I + 21 FOR J - I - 21), '''''', '''');
        TIPOS = SUBSTRING(PWHERE FROM J + 21 FOR N - J - 21);
        EXECUTE PROCEDURE CONSUMO_MPRIMA_NA_LISTA(NULL, :TIPOS) RETURNING_VALUES :SIM;
        IF (SIM = 0) THEN RAPIDO = 1;
      END
    END
  END
  IF (RAPIDO = 1 AND 'IT.PROG_IT = ''' || REPLACE(PROG, '''', '''''') || ''' AND IT.FICHA_IT = '''
      || REPLACE(FICHA, '''', '''''') || '''' || COALESCE(' AND PV.TIPO_PV IN (' || TIPOS || ')', '') || '|'
      IS DISTINCT FROM PWHERE || '|') THEN
    RAPIDO = 0;
  IF (RAPIDO = 0) THEN
  BEGIN
    PROG = NULL;
    FICHA = NULL;
    TIPOS = NULL;
  END
  SUSPEND;
END^

-- Raw-material consumption of the order items that satisfy PWHERE (a condition over ITENSPV as IT
-- and PEDVENDA as PV, already quoted by the caller; empty = every item), from the bill of
-- materials. POPCAO 'S': one row per item, size and material/colour; otherwise one row per item
-- and material/colour (PTAM empty, PCONSUMO the pair-weighted mean). PBRUTO 'S' adds PERDA_FT.
CREATE PROCEDURE CONSUMO_MPRIMA_CALC (
  PWHERE VARCHAR(7000),
  POPCAO VARCHAR(1),
  PBRUTO VARCHAR(1))
RETURNS (
  PPEDIDO  VARCHAR(8),
  PITEM    VARCHAR(3),
  PPROD    VARCHAR(20),
  PPADRON  VARCHAR(10),
  PMPRIMA  INTEGER,
  PCOR     VARCHAR(8),
  PTAM     VARCHAR(5),
  PQTDE    NUMERIC(15,3),
  PCONSUMO DOUBLE PRECISION)
AS
DECLARE VARIABLE TEXTO VARCHAR(8191);
DECLARE VARIABLE FATOR VARCHAR(60);
DECLARE VARIABLE RAPIDO SMALLINT;
DECLARE VARIABLE PROG VARCHAR(100);
DECLARE VARIABLE FICHA VARCHAR(100);
DECLARE VARIABLE TIPOS VARCHAR(500);
DECLARE VARIABLE TIPO TYPE OF COLUMN PEDVENDA.TIPO_PV;
DECLARE VARIABLE PEDIDO_VISTO TYPE OF COLUMN ITENSPV.PEDIDO_IT;
DECLARE VARIABLE SIM SMALLINT;
BEGIN
  -- The stations' sheet filter runs compiled: a dynamic statement is compiled again at every call.
  -- Same rows in the same order as the general path below (items by order and item, then material,
  -- colour and size).
  RAPIDO = 0;
  IF (POPCAO = 'S') THEN
    SELECT RAPIDO, PROG, FICHA, TIPOS FROM CONSUMO_MPRIMA_FILTRO_FICHA(:PWHERE)
      INTO :RAPIDO, :PROG, :FICHA, :TIPOS;
  IF (RAPIDO = 1) THEN
  BEGIN
    FOR SELECT IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, FT.MPRIMA_FT, COALESCE(FT.COR_FT, ''),
               G.TAM_IT, G.QTPED_IT,
               IIF(:PBRUTO = 'S', CAST(FT.CONSUMO_FT * (1 + FT.PERDA_FT / 100.0) AS DOUBLE PRECISION),
                   CAST(FT.CONSUMO_FT AS DOUBLE PRECISION)),
               PV.TIPO_PV
        FROM ITENSPV IT
        LEFT JOIN PEDVENDA PV ON PV.NUM_PV = IT.PEDIDO_IT
        INNER JOIN ITENSPVGRADE G ON G.PEDIDO_IT = IT.PEDIDO_IT AND G.ITEM_IT = IT.ITEM_IT
        INNER JOIN FICHA_TECNICA FT ON FT.PROD_FT = IT.PROD_IT
          AND (FT.PADRON_FT = IT.PADRON_IT OR FT.PADRON_FT = '*')
          AND (FT.TAM_FT = G.TAM_IT OR FT.TAM_FT = '*')
        WHERE IT.PROG_IT = :PROG AND IT.FICHA_IT = :FICHA
        ORDER BY 1, 2, 5, 6, 7
        INTO :PPEDIDO, :PITEM, :PPROD, :PPADRON, :PMPRIMA, :PCOR, :PTAM, :PQTDE, :PCONSUMO, :TIPO
    DO
    BEGIN
      -- An order's rows come together: its type is looked up in the list once.
      IF (TIPOS IS NULL) THEN
        SIM = 1;
      ELSE IF (PPEDIDO IS DISTINCT FROM PEDIDO_VISTO) THEN
        EXECUTE PROCEDURE CONSUMO_MPRIMA_NA_LISTA(:TIPO, :TIPOS) RETURNING_VALUES :SIM;
      PEDIDO_VISTO = PPEDIDO;
      IF (SIM = 1) THEN SUSPEND;
    END
    EXIT;
  END

  IF (PBRUTO = 'S') THEN
    FATOR = 'FT.CONSUMO_FT * (1 + FT.PERDA_FT / 100.0)';
  ELSE
    FATOR = 'FT.CONSUMO_FT';
  IF (POPCAO = 'S') THEN
    TEXTO = 'select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, FT.MPRIMA_FT, ' ||
            'coalesce(FT.COR_FT, ''''), G.TAM_IT, G.QTPED_IT, cast(' || FATOR || ' as double precision) ';
  ELSE
    TEXTO = 'select IT.PEDIDO_IT, IT.ITEM_IT, IT.PROD_IT, IT.PADRON_IT, FT.MPRIMA_FT, ' ||
            'coalesce(FT.COR_FT, ''''), '''', sum(G.QTPED_IT), ' ||
            'iif(sum(G.QTPED_IT) = 0, 0, sum(G.QTPED_IT * ' || FATOR || ') / sum(G.QTPED_IT)) ';
  TEXTO = TEXTO ||
          'from ITENSPV IT ' ||
          'left join PEDVENDA PV on PV.NUM_PV = IT.PEDIDO_IT ' ||
          'inner join ITENSPVGRADE G on G.PEDIDO_IT = IT.PEDIDO_IT and G.ITEM_IT = IT.ITEM_IT ' ||
          'inner join FICHA_TECNICA FT on FT.PROD_FT = IT.PROD_IT ' ||
          'and (FT.PADRON_FT = IT.PADRON_IT or FT.PADRON_FT = ''*'') ' ||
          'and (FT.TAM_FT = G.TAM_IT or FT.TAM_FT = ''*'')';
  IF (TRIM(COALESCE(PWHERE, '')) <> '') THEN
    TEXTO = TEXTO || ' where ' || PWHERE;
  IF (POPCAO = 'S') THEN
    TEXTO = TEXTO || ' order by 1, 2, 5, 6, 7';
  ELSE
    TEXTO = TEXTO || ' group by 1, 2, 3, 4, 5, 6 order by 1, 2, 5, 6';
  FOR EXECUTE STATEMENT TEXTO
      INTO :PPEDIDO, :PITEM, :PPROD, :PPADRON, :PMPRIMA, :PCOR, :PTAM, :PQTDE, :PCONSUMO
  DO
    SUSPEND;
END^

-- Net consumption per pair (bill of materials as registered).
CREATE PROCEDURE CONSUMO_MPRIMA_WHERE (
  PWHERE VARCHAR(7000),
  POPCAO VARCHAR(1))
RETURNS (
  PPEDIDO  VARCHAR(8),
  PITEM    VARCHAR(3),
  PPROD    VARCHAR(20),
  PPADRON  VARCHAR(10),
  PMPRIMA  INTEGER,
  PCOR     VARCHAR(8),
  PTAM     VARCHAR(5),
  PQTDE    NUMERIC(15,3),
  PCONSUMO DOUBLE PRECISION)
AS
BEGIN
  FOR SELECT PPEDIDO, PITEM, PPROD, PPADRON, PMPRIMA, PCOR, PTAM, PQTDE, PCONSUMO
      FROM CONSUMO_MPRIMA_CALC(:PWHERE, :POPCAO, 'N')
      INTO :PPEDIDO, :PITEM, :PPROD, :PPADRON, :PMPRIMA, :PCOR, :PTAM, :PQTDE, :PCONSUMO
  DO
    SUSPEND;
END^

-- Gross consumption per pair: the bill of materials plus its loss percentage.
CREATE PROCEDURE CONSUMO_MPRIMA_WHERE2 (
  PWHERE VARCHAR(7000),
  POPCAO VARCHAR(1))
RETURNS (
  PPEDIDO  VARCHAR(8),
  PITEM    VARCHAR(3),
  PPROD    VARCHAR(20),
  PPADRON  VARCHAR(10),
  PMPRIMA  INTEGER,
  PCOR     VARCHAR(8),
  PTAM     VARCHAR(5),
  PQTDE    NUMERIC(15,3),
  PCONSUMO DOUBLE PRECISION)
AS
BEGIN
  FOR SELECT PPEDIDO, PITEM, PPROD, PPADRON, PMPRIMA, PCOR, PTAM, PQTDE, PCONSUMO
      FROM CONSUMO_MPRIMA_CALC(:PWHERE, :POPCAO, 'S')
      INTO :PPEDIDO, :PITEM, :PPROD, :PPADRON, :PMPRIMA, :PCOR, :PTAM, :PQTDE, :PCONSUMO
  DO
    SUSPEND;
END^

-- Totals per day and sector of the closed days from INI up to FIM (exclusive; never today or later).
-- A day without totals, or whose count of changes moved since, is summed again (through the exit-date
-- index, whatever the statistics say) and stored; run it in a snapshot transaction, so the count and
-- the sums it stores are of the same moment.
CREATE PROCEDURE TOTAIS_DIAS_SETOR (INI DATE, FIM DATE)
RETURNS (DIA DATE, SETOR_PS VARCHAR(2), QT_PROD NUMERIC(18,3), QT_FICHAS INTEGER)
AS
DECLARE VARIABLE D DATE;
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE G INTEGER;
BEGIN
  IF (FIM > CURRENT_DATE) THEN FIM = CURRENT_DATE;
  D = INI;
  WHILE (D < FIM) DO
  BEGIN
    SELECT COUNT(*) FROM ALTERACAO_PASSADO WHERE DIA_PS = :D INTO :N;
    G = NULL;
    SELECT ALTERACOES_TT FROM TOTAL_DIA WHERE DIA_TT = :D INTO :G;
    IF (G IS DISTINCT FROM N) THEN
    BEGIN
      DELETE FROM TOTAL_DIA_SETOR WHERE DIA_TD = :D;
      DELETE FROM TOTAL_DIA WHERE DIA_TT = :D;
      INSERT INTO TOTAL_DIA_SETOR (DIA_TD, SETOR_TD, QTDE_TD, FICHAS_TD)
      SELECT :D, SETOR_PS, SUM(QTDE_PS), COUNT(QTDE_PS) FROM PRODUCAO_SETOR
      WHERE DTSAIDA_PS >= :D AND DTSAIDA_PS < DATEADD(1 DAY TO :D)
      GROUP BY SETOR_PS
      PLAN SORT (PRODUCAO_SETOR INDEX (IX_PRODUCAO_SETOR_DTSAIDA));
      INSERT INTO TOTAL_DIA (DIA_TT, ALTERACOES_TT) VALUES (:D, :N);
    END
    DIA = D;
    FOR SELECT SETOR_TD, QTDE_TD, FICHAS_TD FROM TOTAL_DIA_SETOR WHERE DIA_TD = :D
        INTO :SETOR_PS, :QT_PROD, :QT_FICHAS DO
      SUSPEND;
    D = DATEADD(1 DAY TO D);
  END
END^

-- The pending panel's past on day DIA: per program posted on the closed days from DESDE, what it
-- posted before DIA in each sector and its last exit then. The set kept for DIA holds when it
-- covers DESDE and the week's count of ALTERACAO_PASSADO rows is the one it was summed with; else
-- it is summed again, one program at a time through the program's index, and kept when DIA is the
-- server's day (another day is summed and returned only). Run it in a snapshot transaction, so the
-- count and the sums it keeps are of the same moment.
CREATE PROCEDURE TOTAIS_PENDENTES (DIA DATE, DESDE DATE)
RETURNS (PROG VARCHAR(6), SETOR_PS VARCHAR(2), QTATU NUMERIC(18,3), ULTIMO TIMESTAMP)
AS
DECLARE VARIABLE N INTEGER;
DECLARE VARIABLE G INTEGER;
DECLARE VARIABLE C DATE;
DECLARE VARIABLE P VARCHAR(6);
BEGIN
  SELECT COUNT(*) FROM ALTERACAO_PASSADO WHERE DIA_AP >= :DIA - 7 INTO :N;
  SELECT ALTERACOES_TPE, DESDE_TPE FROM TOTAL_PENDENTE WHERE DIA_TPE = :DIA INTO :G, :C;
  IF (G IS DISTINCT FROM N OR C > DESDE OR DIA <> CURRENT_DATE) THEN
  BEGIN
    IF (DIA = CURRENT_DATE) THEN
    BEGIN
      DELETE FROM TOTAL_PENDENTE_PROG WHERE DIA_TPP <= :DIA;
      DELETE FROM TOTAL_PENDENTE WHERE DIA_TPE <= :DIA;
    END
    FOR SELECT DISTINCT PROG_PS FROM PRODUCAO_SETOR WHERE DTSAIDA_PS >= :DESDE AND DTSAIDA_PS < :DIA
        PLAN SORT (PRODUCAO_SETOR INDEX (IX_PRODUCAO_SETOR_DTSAIDA))
        INTO :P DO
      FOR SELECT SETOR_PS, SUM(QTDE_PS), MAX(DTSAIDA_PS) FROM PRODUCAO_SETOR
          WHERE PROG_PS = :P AND DTSAIDA_PS < :DIA
          GROUP BY SETOR_PS
          PLAN SORT (PRODUCAO_SETOR INDEX (IX_PRODUCAO_SETOR_FICHA))
          INTO :SETOR_PS, :QTATU, :ULTIMO DO
      BEGIN
        PROG = P;
        IF (DIA = CURRENT_DATE) THEN
          INSERT INTO TOTAL_PENDENTE_PROG (DIA_TPP, PROG_TPP, SETOR_TPP, QTDE_TPP, ULTIMO_TPP)
          VALUES (:DIA, :P, :SETOR_PS, :QTATU, :ULTIMO);
        ELSE
          SUSPEND;
      END
    IF (DIA <> CURRENT_DATE) THEN EXIT;
    INSERT INTO TOTAL_PENDENTE (DIA_TPE, DESDE_TPE, ALTERACOES_TPE) VALUES (:DIA, :DESDE, :N);
  END
  FOR SELECT PROG_TPP, SETOR_TPP, QTDE_TPP, ULTIMO_TPP FROM TOTAL_PENDENTE_PROG WHERE DIA_TPP = :DIA
      INTO :PROG, :SETOR_PS, :QTATU, :ULTIMO DO
    SUSPEND;
END^

SET TERM ; ^
