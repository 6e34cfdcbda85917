-- The functions of schema talvex. All are IMMUTABLE: their results depend on their arguments and
-- on the sort data, which a server reads once (talvex.data_dir is read at server start); indexes
-- built on them are to be rebuilt with REINDEX after the data changes.
\echo Use "CREATE EXTENSION talvex" to load this file. \quit

CREATE FUNCTION @extschema@.sortkey(text, sort text) RETURNS bytea
  AS 'MODULE_PATHNAME', 'talvex_sortkey' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.to_char(timestamp, model text, locale text DEFAULT 'en_US') RETURNS text
  AS 'MODULE_PATHNAME', 'talvex_to_char_timestamp' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.to_char(numeric, model text, locale text DEFAULT 'en_US') RETURNS text
  AS 'MODULE_PATHNAME', 'talvex_to_char_numeric' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.to_date(text, model text, locale text DEFAULT 'en_US') RETURNS timestamp
  AS 'MODULE_PATHNAME', 'talvex_to_date' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.to_number(text, model text, locale text DEFAULT 'en_US') RETURNS numeric
  AS 'MODULE_PATHNAME', 'talvex_to_number' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.upper(text, locale text DEFAULT 'en_US') RETURNS text
  AS 'MODULE_PATHNAME', 'talvex_upper' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.lower(text, locale text DEFAULT 'en_US') RETURNS text
  AS 'MODULE_PATHNAME', 'talvex_lower' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;

CREATE FUNCTION @extschema@.initcap(text, locale text DEFAULT 'en_US') RETURNS text
  AS 'MODULE_PATHNAME', 'talvex_initcap' LANGUAGE C IMMUTABLE STRICT PARALLEL SAFE;
