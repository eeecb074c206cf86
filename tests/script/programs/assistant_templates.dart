class Interval {
  final int minutes;
  final String target;
  const Interval(this.minutes, [this.target = 'Z2']);
  Map<String, dynamic> toJson() => {'minutes': minutes, 'target': target};
}

List<Interval> pyramid(int steps, {int base = 2, String Function(int)? targetFor}) {
  return List<Interval>.generate(
    steps,
    (i) => Interval(base * (i + 1), targetFor?.call(i) ?? 'Z${i + 1}'),
  );
}

Future<dynamic> main() async {
  final existing = await list_training_templates({'limit': 20});
  final intervals = pyramid(4, targetFor: (i) => i.isEven ? 'Z3' : 'Z4');
  final template = await create_training_template({
    'name': 'Pyramid ${intervals.length}',
    'intervals': intervals.map((i) => i.toJson()).toList(),
  });
  await schedule_training_session({'templateId': template['id'], 'date': '2024-05-02'});
  final scheduled = await list_scheduled_sessions({});
  await delete_training_template(templateId: (existing['templates'] as List).first['id']);
  return {'scheduled': (scheduled['sessions'] as List).length};
}
