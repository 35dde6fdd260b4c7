/*
 * Supplies the word lists that decide a word's colour (keywords, functions, data types,
 * conditions), and answers whether a word is in any of them. Each accessor filters its literal
 * once, on its first call, into a function-local static and returns that same reference from then
 * on. The filtering gives each word one list by a fixed precedence: conditions beat all the
 * others, data types beat keywords and functions, and keywords beat functions. IsKnownWord works
 * on the unfiltered literals instead, so a word counts as known whichever list it sits in.
 */
#include "core/sql_keywords.h"

#include <QList>
#include <QSet>

namespace SqlKeywords {

namespace {

// Keywords of MySQL 8.x and MariaDB 10.x/11.x, reserved and not; words of the type and
// condition lists are left out so they keep their own colour.
const char kKeywords[] =
    "accessible account action add admin after against aggregate algorithm all alter always analyse analyze "
    "and any as asc asensitive at authors auto auto_increment autoextend_size avg_row_length backup before "
    "begin between binlog block body both btree by cache call cascade cascaded case catalog_name chain "
    "change changed channel charset check checkpoint checksum cipher class_origin client close code collate "
    "column column_format column_name columns comment commit committed compact completion component compressed "
    "compression concurrent condition connection consistent constraint constraint_catalog constraint_name "
    "constraint_schema constraints contains context continue contributors convert copy cpu create cross cube "
    "cume_dist current current_role current_user cursor cursor_name cycle data database databases datafile "
    "day day_hour day_microsecond day_minute day_second deallocate declare default default_auth definer "
    "definition delay_key_write delayed delete delimiter des_key_file desc describe description deterministic "
    "diagnostics directory disable discard disk distinct distinctrow div do drop dual dumpfile duplicate dynamic "
    "each else elseif elsif empty enable enclosed encryption end ends enforced engine engine_attribute engines "
    "error errors escape escaped event events every except exception exchange exclude exclusive execute exists "
    "exit expansion expire explain export extended extent_size failed_login_attempts false fast faults fetch "
    "fields file file_block_size filter first flush following follows for force foreign format found from full "
    "fulltext function general generated get get_format global goto grant grants group grouping groups handler "
    "hard hash having help high_priority history host hosts hour hour_microsecond hour_minute hour_second "
    "identified if ignore ignore_domain_ids ignore_server_ids import in inactive increment index indexes infile "
    "initial_size inner inout insensitive insert insert_method install instance interval into invisible invoker "
    "io io_thread ipc is isolation isopen issuer iterate join json_table key key_block_size keys kill language "
    "last lateral leading leave leaves left less level like limit linear lines list load local localtime "
    "localtimestamp lock locked locks logfile logs loop low_priority master master_auto_position master_bind "
    "master_connect_retry master_delay master_heartbeat_period master_host master_log_file master_log_pos "
    "master_password master_port master_retry_count master_server_id master_ssl master_ssl_ca master_ssl_capath "
    "master_ssl_cert master_ssl_cipher master_ssl_crl master_ssl_crlpath master_ssl_key "
    "master_ssl_verify_server_cert master_tls_version master_use_gtid master_user match max_connections_per_hour "
    "max_queries_per_hour max_rows max_size max_statement_time max_updates_per_hour max_user_connections maxvalue "
    "medium member memory merge message_text microsecond migrate min_rows minus minute minute_microsecond "
    "minute_second minvalue mod mode modifies modify month mutex mysql_errno name names natural never new next "
    "no no_wait no_write_to_binlog nocache nocycle nomaxvalue nominvalue none not nowait null nulls of off "
    "offset old on one online only open optimize optimizer_costs option optionally options or order ordinality "
    "others out outer outfile over overlaps owner pack_keys package page page_checksum parser partial partition "
    "partitioning partitions password password_lock_time path period persist persist_only phase plugin plugins "
    "port portion precedes preceding prepare preserve prev primary privileges procedure process processlist "
    "profile profiles proxy purge quarter query quick raise random range read read_only read_write reads "
    "rebuild recover recursive redo_buffer_size redundant reference references regexp relay relay_log_file "
    "relay_log_pos relay_thread relaylog release reload remove rename reorganize repair repeat repeatable replace "
    "replica replicas replication require reset resignal resource restart restore restrict resume retain return "
    "returned_sqlstate returning returns reuse reverse revoke right rlike role rollback rollup rotate routine row "
    "row_count row_format rowcount rows rowtype savepoint schedule schema schema_name schemas second "
    "second_microsecond secondary security select sensitive separator sequence server session set share show "
    "shutdown signal simple skip slave slaves slow snapshot socket some soname sounds source spatial specific "
    "sql sql_big_result sql_buffer_result sql_cache sql_calc_found_rows sql_no_cache sql_small_result sql_thread "
    "sql_tsi_day sql_tsi_hour sql_tsi_minute sql_tsi_month sql_tsi_quarter sql_tsi_second sql_tsi_week "
    "sql_tsi_year srid ssl stacked start starting starts stats_auto_recalc stats_persistent stats_sample_pages "
    "status stop storage stored straight_join subclass_origin subject subpartition subpartitions super suspend "
    "swaps switches system system_time table table_checksum table_name tables tablespace temporary temptable "
    "terminated than then ties to trailing transaction transactional trigger triggers true truncate type types "
    "unbounded uncommitted undefined undo undo_buffer_size undofile unicode uninstall union unique unknown unlock "
    "until update upgrade usage use use_frm user user_resources using utc_date utc_time utc_timestamp validation "
    "value values variables versioning via view views visible wait warnings week when where while window with "
    "within without work wrapper write x509 xa xid xml xor year_month zerofill";

// Built-in function names. Functions() strips every word also found among the keywords, data types
// or conditions, so a shared word takes the other list's colour. For example, uuid stands both
// here and among the data types, so it is coloured as a data type. Like the other literals, this
// one is all lowercase, which IsKnownWord relies on when it lowers its input.
const char kFunctions[] =
    "abs acos adddate addtime aes_decrypt aes_encrypt add_months any_value area asbinary asin astext atan atan2 "
    "avg benchmark bin bin_to_uuid bit_and bit_count bit_length bit_or bit_xor cast ceil ceiling centroid "
    "char_length character_length chr coalesce coercibility collation column_add column_check column_create "
    "column_delete column_exists column_get column_json column_list compress concat concat_ws connection_id conv "
    "convert_tz cos cot count crc32 crc32c curdate current_date current_time current_timestamp curtime date_add "
    "date_format date_sub datediff dayname dayofmonth dayofweek dayofyear decode decode_histogram degrees "
    "dense_rank des_decrypt des_encrypt elt encode encrypt exp export_set extract extractvalue field find_in_set "
    "first_value floor format_bytes format_pico_time found_rows from_base64 from_days from_unixtime "
    "geomfromtext get_lock greatest group_concat hex ifnull inet6_aton inet6_ntoa inet_aton inet_ntoa instr "
    "is_free_lock is_ipv4 is_ipv4_compat is_ipv4_mapped is_ipv6 is_used_lock is_uuid isnull json_array "
    "json_array_append json_array_insert json_arrayagg json_compact json_contains json_contains_path json_depth "
    "json_detailed json_equals json_exists json_extract json_insert json_keys json_length json_loose "
    "json_merge json_merge_patch json_merge_preserve json_normalize json_object json_objectagg json_overlaps "
    "json_pretty json_query json_quote json_remove json_replace json_schema_valid json_search json_set json_type "
    "json_unquote json_valid json_value lag last_day last_insert_id last_value lastval lcase lead least length "
    "ln load_file locate log log10 log2 lower lpad ltrim make_set makedate maketime master_gtid_wait "
    "master_pos_wait max md5 mid min monthname name_const natural_sort_key nextval now nth_value ntile nullif "
    "nvl nvl2 oct octet_length old_password ord percent_rank percentile_cont percentile_disc period_add "
    "period_diff pi position pow power quote radians rand random_bytes rank regexp_instr regexp_like "
    "regexp_replace regexp_substr release_all_locks release_lock round row_number rpad rtrim sec_to_time "
    "session_user setval sformat sha sha1 sha2 sign sin sleep soundex space sqrt st_area st_asbinary st_asgeojson "
    "st_astext st_buffer st_centroid st_contains st_crosses st_difference st_dimension st_disjoint st_distance "
    "st_distance_sphere st_endpoint st_envelope st_equals st_geomfromgeojson st_geomfromtext st_geomfromwkb "
    "st_intersection st_intersects st_isempty st_isvalid st_length st_numpoints st_overlaps st_pointn "
    "st_srid st_startpoint st_touches st_union st_within st_x st_y statement_digest statement_digest_text std "
    "stddev stddev_pop stddev_samp str_to_date strcmp subdate substr substring substring_index subtime sum "
    "sys_guid sysdate system_user tan time_format time_to_sec timediff timestampadd timestampdiff to_base64 "
    "to_char to_days to_seconds trim ucase uncompress uncompressed_length unhex unix_timestamp updatexml upper "
    "uuid uuid_short uuid_to_bin validate_password_strength var_pop var_samp variance version "
    "wait_for_executed_gtid_set wait_until_sql_thread_after_gtids weekday weekofyear weight_string yearweek";

// Data type names. Only the conditions are taken out of this list, while keywords and functions
// both lose every word found here, so a type name met in several lists keeps the type colour.
const char kDataTypes[] =
    "bigint binary bit blob bool boolean char character date datetime dec decimal double enum fixed float float4 "
    "float8 geometry geometrycollection inet4 inet6 int int1 int2 int3 int4 int8 integer json linestring long "
    "longblob longtext mediumblob mediumint mediumtext middleint multilinestring multipoint multipolygon national "
    "nchar numeric nvarchar point polygon precision real serial signed smallint text time timestamp tinyblob "
    "tinyint tinytext unsigned uuid varbinary varchar varchar2 varcharacter varying vector year";

// Conditions of DECLARE ... HANDLER and the predefined exceptions of MariaDB's
// Oracle mode.
const char kExceptions[] =
    "dup_val_on_index invalid_cursor no_data_found sqlexception sqlstate sqlwarning too_many_rows value_error "
    "zero_divide";

// Drops from 'list' every word of 'taken', so each word has one colour.
QByteArray Without(const char* list, std::initializer_list<const char*> taken) {
  // All the lists in 'taken' are split on single spaces into one set. An empty piece from a
  // doubled or trailing space lands in the set without effect, since empty words are never kept
  // below.
  QSet<QByteArray> remove;
  for (const char* t : taken)
    for (const QByteArray& w : QByteArray(t).split(' ')) remove.insert(w);
  QList<QByteArray> kept;
  // Words keep their order from 'list', and empty pieces are dropped, so the result has no doubled
  // or edge spaces even if the literal had them. Repeats within 'list' itself are not removed.
  for (const QByteArray& w : QByteArray(list).split(' '))
    if (!w.isEmpty() && !remove.contains(w)) kept << w;
  // Joined back with single spaces, the result has the same form as the literals.
  return kept.join(' ');
}

}  // namespace

const QByteArray& Keywords() {
  // A function-local static is built on the first call only, C++ guarantees that concurrent first
  // calls initialise it once, and it lives to the end of the program, so the returned reference
  // stays valid. Functions are not taken out here, so a word in both the keyword and function
  // literals stays a keyword.
  static const QByteArray words = Without(kKeywords, {kDataTypes, kExceptions});
  return words;
}

const QByteArray& Functions() {
  // The keywords are removed as well, so of a word in both lists only the keyword entry survives.
  static const QByteArray words = Without(kFunctions, {kKeywords, kDataTypes, kExceptions});
  return words;
}

const QByteArray& DataTypes() {
  // Conditions are the only words taken out of the data types.
  static const QByteArray words = Without(kDataTypes, {kExceptions});
  return words;
}

const QByteArray& Exceptions() {
  // Conditions head the precedence: nothing is removed from them, so the literal is used whole.
  static const QByteArray words(kExceptions);
  return words;
}

bool IsKnownWord(const QString& word) {
  // Filled once from the four raw literals rather than the filtered lists, so a word that the
  // precedence dropped from one colour list still counts as known. The set also folds words that
  // stand in several lists into one.
  static const QSet<QString> all = [] {
    QSet<QString> set;
    // fromLatin1 is enough here because the literals hold only lowercase ASCII letters, digits and
    // underscores.
    for (const char* list : {kKeywords, kFunctions, kDataTypes, kExceptions})
      for (const QByteArray& w : QByteArray(list).split(' ')) set.insert(QString::fromLatin1(w));
    return set;
  }();
  // The input is lowered because every stored word is lowercase, so "SELECT" and "Select" both
  // find "select". The whole word must match: "select1" or "`select`" is not known.
  return all.contains(word.toLower());
}

}  // namespace SqlKeywords
