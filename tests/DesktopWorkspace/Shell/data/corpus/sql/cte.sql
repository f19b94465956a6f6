WITH recent AS (
  SELECT * FROM events WHERE ts > now() - interval '1 day'
)
SELECT kind, count(*) FROM recent GROUP BY kind;