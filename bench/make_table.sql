-- The table bench_fetch_1m reads: 1,000,000 rows of 7 columns, built by the server
-- itself from MariaDB's SEQUENCE engine in a few seconds.
CREATE DATABASE IF NOT EXISTS bench;
-- The sequence tables live in every database, but only with one selected.
USE bench;
DROP TABLE IF EXISTS bench.t;
CREATE TABLE bench.t (
  id INT NOT NULL PRIMARY KEY,
  qty INT NOT NULL,
  total BIGINT NOT NULL,
  label VARCHAR(40) NOT NULL,
  price DECIMAL(10,2) NOT NULL,
  created DATETIME NOT NULL,
  note VARCHAR(100) NULL
) ENGINE=InnoDB;
INSERT INTO bench.t
SELECT seq,
       seq % 1000,
       seq * 7919,
       CONCAT('label-', seq),
       (seq % 100000) / 100,
       '2024-01-01 00:00:00' + INTERVAL (seq % 31536000) SECOND,
       IF(seq % 10 = 0, NULL, CONCAT('note for row ', seq, ' ', REPEAT('x', seq % 40)))
FROM seq_1_to_1000000;
