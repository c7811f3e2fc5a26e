-- Demo Mechanics catalogue as database "DB/viewer.dat": the article table. Active articles carry aktiv -1.
-- Build it with: sqlite3 viewer.dat < viewer.sql
CREATE TABLE Artikel (
  ArtikelNr TEXT PRIMARY KEY,
  EAN TEXT,
  aktiv INTEGER,
  MengeEinheit INTEGER,
  Berechnungsart INTEGER,
  Eid INTEGER,
  Status TEXT,
  Datum TEXT
);
INSERT INTO Artikel VALUES ('W-1020', '4012345000010', -1, 1, 3, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('W-1025', '4012345000027', -1, 1, 3, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('W-2030', '4012345000034', -1, 1, 3, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('W-2035', '4012345000041', 0, 1, 3, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('F-3050', '4012345000058', -1, 1, 0, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('F-3080', '4012345000065', -1, 1, 0, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('B-4040', '4012345000072', -1, 1, 1, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('B-4060', '4012345000089', -1, 1, 1, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('S-5008', '4012345000096', -1, 1, 2, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('S-5010', '4012345000103', -1, 1, 2, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('S-5012', '4012345000110', -1, 1, 2, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('L-6204', '4012345000127', -1, 1, 0, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('L-6205', '4012345000134', -1, 1, 0, 1, 'N', '2026-01-15');
INSERT INTO Artikel VALUES ('L-3020', '4012345000141', 0, 1, 0, 1, 'N', '2026-01-15');
