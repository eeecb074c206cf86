Future<dynamic> main() async {
  final sports = await get_users_sport_types();
  final names = (sports['sportTypes'] as List).cast<Map<String, dynamic>>().map((s) => s['name']);
  final widget = <String, dynamic>{
    'type': 'graph',
    'title': 'Weekly load',
    'metrics': [
      {'name': 'custom.hr_tss', 'rollup': 'sum'},
      if (names.contains('Running')) {'name': 'polar.training.distance'},
    ],
    'options': {'stacked': false, 'sports': [...names, ...?null]},
  };
  final shown = await show_widget({'widget': widget});
  await create_or_update_dashboard_widget({
    'dashboard': 'Training',
    'widget': widget,
  });
  return shown;
}
