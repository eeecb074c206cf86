import 'dart:math' as math;
import 'dart:convert' show jsonEncode, jsonDecode;

// Bridge to the host: the logger and the tool executor start as placeholders and are
// replaced by runMain.
class Logger {
  final void Function(String) _callback;

  Logger(this._callback);

  void log(dynamic message) {
    _callback(message == null ? 'null' : message.toString());
  }
}

Logger logger = Logger((String message) {});

Future<dynamic> Function(String, Map<String, dynamic>) _toolExecutor =
    (String name, Map<String, dynamic> args) async => null;

// Tool functions

Future<dynamic> velmora_query({
  required List<String> metrics,
  Map<String, dynamic>? dateRange,
  List<Map<String, dynamic>>? filters,
  String? rollupType,
  String? rollupTimeframe,
  int? limit,
  String? orderBy,
  String? orderDirection,
}) async {
  final Map<String, dynamic> args = {};
  args['metrics'] = metrics;
  if (dateRange != null) args['dateRange'] = dateRange;
  if (filters != null) args['filters'] = filters;
  if (rollupType != null) args['rollupType'] = rollupType;
  if (rollupTimeframe != null) args['rollupTimeframe'] = rollupTimeframe;
  if (limit != null) args['limit'] = limit;
  if (orderBy != null) args['orderBy'] = orderBy;
  if (orderDirection != null) args['orderDirection'] = orderDirection;
  return await _toolExecutor('velmora_query', args);
}

Future<dynamic> sqlite_query({
  required String sql,
  List<dynamic>? parameters,
  bool? skipValidation,
}) async {
  final Map<String, dynamic> args = {};
  args['sql'] = sql;
  if (parameters != null) args['parameters'] = parameters;
  if (skipValidation != null) args['skipValidation'] = skipValidation;
  return await _toolExecutor('sqlite_query', args);
}

Future<dynamic> get_users_metrics({
  String? domain,
  String? integration,
  bool? onlyAvailable,
  String? search,
}) async {
  final Map<String, dynamic> args = {};
  if (domain != null) args['domain'] = domain;
  if (integration != null) args['integration'] = integration;
  if (onlyAvailable != null) args['onlyAvailable'] = onlyAvailable;
  if (search != null) args['search'] = search;
  return await _toolExecutor('get_users_metrics', args);
}

Future<dynamic> get_users_tags() async {
  return await _toolExecutor('get_users_tags', {});
}

Future<dynamic> create_tag({
  required String name,
  String? color,
  String? integration,
}) async {
  final Map<String, dynamic> args = {};
  args['name'] = name;
  if (color != null) args['color'] = color;
  if (integration != null) args['integration'] = integration;
  return await _toolExecutor('create_tag', args);
}

Future<dynamic> assign_tag({
  required String tagId,
  List<String>? dates,
  List<String>? sessionIds,
  List<String>? templateIds,
  String? comment,
}) async {
  final Map<String, dynamic> args = {};
  args['tagId'] = tagId;
  if (dates != null) args['dates'] = dates;
  if (sessionIds != null) args['sessionIds'] = sessionIds;
  if (templateIds != null) args['templateIds'] = templateIds;
  if (comment != null) args['comment'] = comment;
  return await _toolExecutor('assign_tag', args);
}

Future<dynamic> untag({
  required String tagId,
  List<String>? dates,
  List<String>? sessionIds,
  List<String>? templateIds,
}) async {
  final Map<String, dynamic> args = {};
  args['tagId'] = tagId;
  if (dates != null) args['dates'] = dates;
  if (sessionIds != null) args['sessionIds'] = sessionIds;
  if (templateIds != null) args['templateIds'] = templateIds;
  return await _toolExecutor('untag', args);
}

Future<dynamic> get_planned_sessions({
  String? startDate,
  String? endDate,
}) async {
  final Map<String, dynamic> args = {};
  if (startDate != null) args['startDate'] = startDate;
  if (endDate != null) args['endDate'] = endDate;
  return await _toolExecutor('get_planned_sessions', args);
}

Future<dynamic> delete_planned_session({
  required String sessionId,
}) async {
  final Map<String, dynamic> args = {};
  args['sessionId'] = sessionId;
  return await _toolExecutor('delete_planned_session', args);
}

Future<dynamic> delete_training_template({
  required String templateId,
}) async {
  final Map<String, dynamic> args = {};
  args['templateId'] = templateId;
  return await _toolExecutor('delete_training_template', args);
}

Future<dynamic> get_users_sport_types() async {
  return await _toolExecutor('get_users_sport_types', {});
}

Future<dynamic> get_training_session_by_id({
  required String sessionId,
}) async {
  final Map<String, dynamic> args = {};
  args['sessionId'] = sessionId;
  return await _toolExecutor('get_training_session_by_id', args);
}

Future<dynamic> show_widget(Map<String, dynamic> args) async {
  return await _toolExecutor('show_widget', args);
}

Future<dynamic> create_or_update_dashboard_widget(Map<String, dynamic> args) async {
  return await _toolExecutor('create_or_update_dashboard_widget', args);
}

Future<dynamic> create_training_template(Map<String, dynamic> args) async {
  return await _toolExecutor('create_training_template', args);
}

Future<dynamic> list_training_templates(Map<String, dynamic> args) async {
  return await _toolExecutor('list_training_templates', args);
}

Future<dynamic> schedule_training_session(Map<String, dynamic> args) async {
  return await _toolExecutor('schedule_training_session', args);
}

Future<dynamic> list_scheduled_sessions(Map<String, dynamic> args) async {
  return await _toolExecutor('list_scheduled_sessions', args);
}

// ---- User code ----
Future<dynamic> main() async {
  final result = await velmora_query(
    metrics: ['polar.training.distance'],
    dateRange: {'start': '2024-01-01', 'end': '2024-01-31'},
    limit: 10,
  );
  final rows = (result as Map<String, dynamic>)['rows'] as List<dynamic>? ?? [];
  logger.log('rows: ${rows.length}');
  final r = math.max(1, rows.length);
  return {'count': rows.length, 'max': r, 'json': jsonEncode(rows)};
}

// Entry point called by the host with the two callbacks.
dynamic runMain(dynamic logCallback, dynamic toolCallback) async {
  logger = Logger(logCallback);
  _toolExecutor = toolCallback;
  return await main();
}
