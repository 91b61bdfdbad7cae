# Sourced by the benchmarks that need the register's records in quantity:
#
#   ensure_list_database   makes the database "zarn_listbench" from the demo
#                          data (ZARN_LIST_BENCH_RECORDS records, default
#                          200000) when it has no record table yet
#
# Expects ZARN_DB_* of the local server and root, the checkout.
ensure_list_database() {
  if mariadb --no-defaults -h"$ZARN_DB_HOST" -P"$ZARN_DB_PORT" -u"$ZARN_DB_USER" \
       -e "select 1 from zarn_listbench.zarnzada limit 1" >/dev/null 2>&1; then
    return 0
  fi
  echo "making zarn_listbench (${ZARN_LIST_BENCH_RECORDS:-200000} records)" >&2
  sed 's/\btarvol\b/zarn_listbench/g' "$root/sql/schema.sql" |
    mariadb --no-defaults -h"$ZARN_DB_HOST" -P"$ZARN_DB_PORT" -u"$ZARN_DB_USER" --default-character-set=cp1250
  /usr/bin/python3 "$root/sql/demo_data.py" --records "${ZARN_LIST_BENCH_RECORDS:-200000}" |
    sed 's/^USE tarvol;/USE zarn_listbench;/' |
    mariadb --no-defaults -h"$ZARN_DB_HOST" -P"$ZARN_DB_PORT" -u"$ZARN_DB_USER" --default-character-set=cp1250
}
