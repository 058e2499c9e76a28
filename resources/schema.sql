-- Tables of the program's database. The build turns this file into
-- baza-template.db; the program itself never creates or alters a table.
PRAGMA user_version = 1;

CREATE TABLE nalozi_vrste (
  id    INTEGER PRIMARY KEY,
  naziv TEXT
);

CREATE TABLE statusi (
  id    INTEGER PRIMARY KEY,
  naziv TEXT
);

CREATE TABLE nalozi (
  id         INTEGER PRIMARY KEY,
  id_vrste   INTEGER,
  platilac   TEXT,
  primalac   TEXT,
  sif_pl     INTEGER,
  opis       TEXT,
  valuta     TEXT,
  iznos      REAL,
  mod_1      INTEGER,
  poz_1      TEXT,
  rn_pl      TEXT,
  mod_2      INTEGER,
  poz_2      TEXT,
  rn_pr      TEXT,
  mesto      TEXT,
  datum      REAL,
  d_valute   REAL,
  hitno      INTEGER DEFAULT 0,
  id_statusa INTEGER DEFAULT 1,
  obrisan    INTEGER DEFAULT 0,
  id_sablona INTEGER
);
CREATE INDEX nalozi_lista ON nalozi (id_vrste, id_statusa, obrisan);

CREATE TABLE komitenti (
  id       INTEGER PRIMARY KEY,
  naziv    TEXT,
  mesto    TEXT,
  adresa   TEXT,
  br_rn    TEXT,
  id_rn    INTEGER DEFAULT -1,
  lista_rn TEXT,
  ptt      INTEGER
);

CREATE TABLE sifre_placanja (
  id    INTEGER PRIMARY KEY,
  sifra INTEGER,
  opis  TEXT
);
CREATE INDEX sifre_placanja_sifra ON sifre_placanja (sifra);

CREATE TABLE sabloni (
  id    INTEGER PRIMARY KEY,
  naziv TEXT
);

-- Same 21 columns as nalozi, in the same order: a template load copies rows
-- by position. id is a plain column here and keeps the NULL written into it.
CREATE TABLE sabloni_stavke (
  id         INTEGER,
  id_vrste   INTEGER,
  platilac   TEXT,
  primalac   TEXT,
  sif_pl     INTEGER,
  opis       TEXT,
  valuta     TEXT,
  iznos      REAL,
  mod_1      INTEGER,
  poz_1      TEXT,
  rn_pl      TEXT,
  mod_2      INTEGER,
  poz_2      TEXT,
  rn_pr      TEXT,
  mesto      TEXT,
  datum      REAL,
  d_valute   REAL,
  hitno      INTEGER,
  id_statusa INTEGER,
  obrisan    INTEGER,
  id_sablona INTEGER
);
CREATE INDEX sabloni_stavke_sablon ON sabloni_stavke (id_sablona);

CREATE TABLE mesta (
  id    INTEGER PRIMARY KEY,
  ptt   INTEGER,
  naziv TEXT
);

INSERT INTO nalozi_vrste (id, naziv) VALUES
  (1, 'Nalog za prenos'),
  (2, 'Nalog za uplatu'),
  (3, 'Nalog za isplatu');

INSERT INTO statusi (id, naziv) VALUES
  (1, 'U pripremi'),
  (2, 'U banci'),
  (3, 'Realizovano');

INSERT INTO sifre_placanja (sifra, opis) VALUES
  (189, 'Ostale transakcije u korist fizičkih lica'),
  (221, 'Promet robe i usluga - finalna potrošnja'),
  (253, 'Uplata javnih prihoda izuzev poreza i doprinosa po odbitku'),
  (254, 'Uplata poreza i doprinosa po odbitku'),
  (289, 'Transakcije po nalogu građana');
